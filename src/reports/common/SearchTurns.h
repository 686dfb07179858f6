#pragma once

#include <QObject>

#include <functional>

namespace reports {

// One search at a time on the program's one connection: a search that lets events in while it
// waits for its rows could otherwise be joined by another window's, inside its transaction. A
// search asked for meanwhile waits for its turn and runs once the running one has ended.
class SearchTurns {
public:
    // True while a search runs.
    static bool busy();
    // Runs `search` now when no search runs (what it throws goes to the caller), else queues it
    // behind the running one and those waiting already. A `requester` that is waiting already
    // is not queued twice; one that is destroyed leaves the queue. A queued search runs later
    // from the event loop, so it must handle its own errors.
    static void request(QObject *requester, std::function<void()> search);
    // True while `requester` waits for its turn.
    static bool waiting(const QObject *requester);
};

} // namespace reports
