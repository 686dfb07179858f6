#pragma once

#include <QString>

#include <chrono>
#include <cstddef>

namespace reports {

// A search that takes longer than this shows its progress: over the window's grid, or on the
// terminal of the command line.
inline constexpr std::chrono::milliseconds searchProgressShownAfter{1000};

// "12.345 randuri primite, 3 s", with the locale's digit grouping.
QString searchProgressText(std::size_t rows, std::chrono::milliseconds elapsed);

} // namespace reports
