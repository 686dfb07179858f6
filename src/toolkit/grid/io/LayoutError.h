#pragma once

#include <stdexcept>
#include <string>

namespace toolkit::grid {

// Bytes that are not a layout this grid wrote; the message says where and why.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace toolkit::grid
