#pragma once

#include <stdexcept>
#include <string>

namespace toolkit::grid {

// A file of an export or of a layout that cannot be created, written or read; the message
// names the file and says what went wrong.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace toolkit::grid
