#pragma once

#include <QObject>

#include <functional>

namespace reports {

// One search at a time on the program's one connection: a search holds the connection on its
// worker from its start to its end, and another window's search asked for meanwhile waits for
// its turn and starts once the running one has ended.
class SearchTurns {
public:
    // True from a search's start until its end().
    static bool busy();
    // Starts `search` now when no search runs (what it throws goes to the caller, and ends the
    // turn), else queues it behind the running one and those waiting already. The search that
    // starts holds the turn until end(). A `requester` that is waiting already is not queued
    // twice; one that is destroyed leaves the queue. A queued search starts later from the
    // event loop, so it must handle its own errors.
    static void request(QObject *requester, std::function<void()> search);
    // The running search has ended: the next one waiting starts from the event loop.
    static void end();
    // True while `requester` waits for its turn.
    static bool waiting(const QObject *requester);
};

} // namespace reports
