#pragma once

#include "Result.h"

struct pg_result;

namespace toolkit::db {

// Takes the rows of a statement one at a time while they arrive (Connection::fetch).
class RowReceiver {
public:
    virtual ~RowReceiver() = default;
    // The result's columns are known (from the first row, or from the empty result).
    virtual void describe(const pg_result *result) = 0;
    // One row, row 0 of `row`; the receiver may keep it for a while.
    virtual void receive(ResultHandle row) = 0;
    // Every row has arrived.
    virtual void finish() = 0;
    // The connection was lost and the statement runs again: forget what arrived.
    virtual void restart() = 0;
};

} // namespace toolkit::db
