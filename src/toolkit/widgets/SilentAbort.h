#pragma once

#include <exception>

namespace toolkit {

// Ends an event handler without an error box: the application's error handler swallows it.
// A handler that has already told the user what went wrong (in a message box) throws it to
// stop, so that nothing after it runs.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};

} // namespace toolkit
