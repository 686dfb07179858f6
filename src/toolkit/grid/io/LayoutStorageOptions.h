#pragma once

namespace toolkit::grid {

// What a stored layout holds besides the columns, the sorting and the grouping.
struct LayoutStorageOptions {
    bool useFilter = false;
    bool useSummary = false;

    static LayoutStorageOptions all() { return {true, true}; }
};

} // namespace toolkit::grid
