/*
 * Hands the single search turn around with a flag and a first-in, first-out queue, neither of them
 * locked, so calls belong on one thread. request() takes the turn or queues; end() frees it and
 * lets startNext() post the next search, which passes through request() again.
 */
#include "SearchTurns.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace reports {

namespace {

struct Waiting {
    QPointer<QObject> requester;
    std::function<void()> search;
};

bool running = false;
std::deque<Waiting> queue;

void startNext() {
    while (!queue.empty()) {
        Waiting next = std::move(queue.front());
        queue.pop_front();
        // The requester was destroyed while it waited: its entry is dropped and the next one is
        // tried.
        if (!next.requester)
            continue;
        // From the event loop, not from inside the search that just ended.
        QTimer::singleShot(0, next.requester, [requester = next.requester, search = next.search] {
            // The turn is free until this runs; if another request took it meanwhile, this search
            // joins the back of the queue.
            SearchTurns::request(requester, search);
        });
        return;
    }
}

} // namespace

bool SearchTurns::busy() {
    return running;
}

bool SearchTurns::waiting(const QObject *requester) {
    return std::any_of(queue.begin(), queue.end(),
                       [requester](const Waiting &entry) { return entry.requester == requester; });
}

void SearchTurns::request(QObject *requester, std::function<void()> search) {
    if (running) {
        if (!waiting(requester))
            queue.push_back({requester, std::move(search)});
        return;
    }
    running = true;
    try {
        search();
    } catch (...) {
        // Without this, a search that throws while starting would keep the turn and block those
        // queued.
        end();
        throw;
    }
}

void SearchTurns::end() {
    if (!running)
        return;
    running = false;
    startNext();
}

} // namespace reports
