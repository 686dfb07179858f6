#pragma once

#include "SummaryItem.h"

#include <QString>

#include <vector>

namespace toolkit::grid {

// What a saved layout of a grid holds, as a plain value: GridEngine::layoutState() takes it,
// GridEngine::applyLayoutState() puts it back. Everything names fields, never positions, so a
// layout survives a result whose columns changed.
struct GridLayoutState {
    struct Column {
        QString field;
        QString caption; // empty: the field name
        int width = 100;
        bool visible = true;
        bool operator==(const Column &) const = default;
    };
    struct SortKey {
        QString field;
        bool descending = false;
        bool operator==(const SortKey &) const = default;
    };
    struct Filter {
        QString field;
        QString text; // the text of the filter row cell, as typed
        bool operator==(const Filter &) const = default;
    };

    std::vector<Column> columns; // in display order, hidden ones included
    std::vector<SortKey> sortKeys;
    std::vector<QString> groupFields; // outermost level first
    std::vector<Filter> filters;
    bool filterActive = true;
    std::vector<SummaryItem> footerSummaries;
    std::vector<SummaryItem> groupSummaries;

    bool operator==(const GridLayoutState &) const = default;
};

} // namespace toolkit::grid
