#pragma once

#include "RowLists.h"
#include "TextColumnCaches.h"

#include <dataset/DataSet.h>

#include <QLocale>
#include <Qt>

#include <cstdint>
#include <vector>

namespace toolkit::grid {

// The order of the data rows and the rows that pass the filter in that order. The order is a
// stable radix sort, key by key from the least significant; the keys of the most significant
// key stay aligned with the order when they can, so that the groups of the first level are
// found where they change.
class RowOrder {
public:
    struct Key {
        int column = -1; // the grid column, as named by leadColumn()
        int field = -1;  // its data set column, -1: none (the key is left out)
        Qt::SortOrder order = Qt::AscendingOrder;
    };

    // Every row of `data` by `keys`, the most significant first. Text compares by collation
    // rank; a null is smaller than every value.
    void sort(const DataSet *data, const std::vector<Key> &keys, TextColumnCaches &caches,
              const QLocale &locale);
    // The rows of the order that pass (passes: 1 per data row that passes; empty: all pass).
    void keepPassing(const std::vector<std::uint8_t> &passes);
    // The order is not made until asked for: the groups were found without it.
    void defer();
    bool isPending() const { return m_pending; }

    const RowList &sorted() const { return m_sorted; } // every data row, in display order
    const RowList &rows() const { return m_rows; }     // sorted() without the dropped rows
    // The column of the most significant sort key, when its keys are known: -1 when not.
    int leadColumn() const { return m_leadColumn; }
    const KeyList &leadKeys() const { return m_leadKeys; } // aligned with sorted()
    // Where runs of equal keys start, when the sort knew (else empty).
    const std::vector<std::uint32_t> &leadRuns() const { return m_leadRuns; }
    const KeyList &rowKeys() const { return m_rowKeys; } // aligned with rows(), when filtered

private:
    RowList m_sorted;
    RowList m_rows;
    bool m_pending = false;
    int m_leadColumn = -1;
    KeyList m_leadKeys;
    std::vector<std::uint32_t> m_leadRuns;
    KeyList m_rowKeys;
};

} // namespace toolkit::grid
