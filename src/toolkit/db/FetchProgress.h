#pragma once

#include <cstddef>

namespace toolkit::db {

// What a running fetch tells its caller while the rows come, so that the caller can show how
// far it got and stop it (Connection::fetch, Query::setFetchProgress).
class FetchProgress {
public:
    virtual ~FetchProgress() = default;
    // Called about every 50 ms while the statement runs, on the thread that runs it, also while
    // the server sends nothing yet; `rows` have arrived so far. Returning false sends the server
    // a cancel request: the fetch then ends with StatementCancelled. A statement that another
    // caller starts meanwhile is refused.
    virtual bool rowsArrived(std::size_t rows) = 0;
};

} // namespace toolkit::db
