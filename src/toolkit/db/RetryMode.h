#pragma once

namespace toolkit::db {

// What the connection does when it finds itself cut off from the server.
enum class RetryMode {
    Raise,            // report the loss as an error and stay closed
    Reconnect,        // connect again; the interrupted statement is reported as an error
    ReconnectExecute, // connect again and run the interrupted statement once more when safe
};

// How a statement may be repeated after a lost connection.
enum class Statement {
    // Returns rows and changes nothing: always safe to run again.
    Read,
    // Changes data. When the connection broke after it was sent, nobody can tell whether the
    // server committed it, so it is reported and never run a second time.
    Write,
    // Changes data, and running it a second time leaves the same data AND reports the same
    // outcome as running it once, e.g. "update t set a = $1 where id = $2" (a fixed value on
    // a row found by a key it does not change). Not idempotent: anything that adds, counts up,
    // or finds its row by the values it overwrites (the second run reaches no row).
    IdempotentWrite,
};

} // namespace toolkit::db
