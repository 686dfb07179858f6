#include "RowOrder.h"

#include "CellValues.h"
#include "ParallelSlices.h"
#include "RadixSort.h"

#include <numeric>

namespace toolkit::grid {

void RowOrder::sort(const DataSet *data, const std::vector<Key> &keys, TextColumnCaches &caches,
                    const QLocale &locale) {
    m_pending = false;
    const std::size_t count = data ? data->rowCount() : 0;
    // On the threads: the pages of a fresh array are faulted in where they are first written.
    m_sorted.resize(count);
    inParallel(std::uint32_t(count), [&](std::uint32_t from, std::uint32_t to) {
        std::iota(m_sorted.begin() + from, m_sorted.begin() + to, from);
    });
    m_leadColumn = -1;
    m_leadKeys.clear();
    m_leadRuns.clear();
    if (count < 2)
        return;

    KeyList values(count);
    RowList scratch;
    // Least significant key first: every pass is stable, so earlier keys decide ties last.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        m_leadColumn = -1;
        const int field = key->field;
        if (field < 0)
            continue;
        const Column &column = data->column(field);
        const bool descending = key->order == Qt::DescendingOrder;
        const std::uint32_t *rank = column.type() == ColumnType::Text
                                        ? caches.collationRank(field, column, locale).data()
                                        : nullptr;
        // Keys of up to 32 bits leave room for the null below every value (0); 64-bit keys
        // have none, and their nulls are moved by a stable partition afterwards.
        bool hasNulls = false;
        bool nullsInKey = true;
        auto build = [&](auto valueOf) {
            // Without nulls in the column, no null bit is read.
            const bool nulls = column.hasNulls();
            inParallel(std::uint32_t(count), [&](std::uint32_t from, std::uint32_t to) {
                for (std::uint32_t i = from; i < to; ++i) {
                    const std::uint32_t row = m_sorted[i];
                    const std::uint64_t value = nulls && column.isNull(row) ? 0 : valueOf(row);
                    values[i] = descending ? ~value : value;
                }
            });
        };
        switch (column.type()) {
        case ColumnType::Text:
            build([&](std::uint32_t row) { return std::uint64_t(rank[column.textCode(row)]) + 1; });
            break;
        case ColumnType::Integer:
        case ColumnType::Date:
            build([&](std::uint32_t row) {
                return std::uint64_t(std::uint32_t(column.integer(row)) ^ 0x80000000u) + 1;
            });
            break;
        case ColumnType::Boolean:
            build([&](std::uint32_t row) { return std::uint64_t(column.boolean(row) ? 2 : 1); });
            break;
        case ColumnType::BigInt:
        case ColumnType::Timestamp:
            nullsInKey = false;
            build([&](std::uint32_t row) {
                return std::uint64_t(column.bigint(row)) ^ 0x8000000000000000ULL;
            });
            break;
        case ColumnType::Double:
            nullsInKey = false;
            build([&](std::uint32_t row) { return orderedBits(column.real(row)); });
            break;
        case ColumnType::Bytes:
            continue; // not sortable: the order stays
        }
        if (!nullsInKey)
            hasNulls = column.hasNulls();
        radixSort(values, m_sorted, m_leadRuns);
        if (hasNulls) {
            // Nulls are smaller than any value: first going up, last going down.
            scratch.clear();
            scratch.reserve(count);
            for (int pass = 0; pass < 2; ++pass) {
                const bool wantNull = (pass == 0) != descending;
                for (std::uint32_t row : m_sorted) {
                    if (column.isNull(row) == wantNull)
                        scratch.push_back(row);
                }
            }
            m_sorted.swap(scratch);
        } else {
            // The keys of the leading column stay aligned with the order: the groups of the
            // first level are where they change.
            m_leadColumn = key->column;
        }
    }
    if (m_leadColumn >= 0)
        m_leadKeys = std::move(values);
    else
        m_leadRuns.clear();
}

// The rows that pass, in display order.
void RowOrder::keepPassing(const std::vector<std::uint8_t> &passes) {
    const std::size_t count = m_sorted.size();
    const std::vector<std::uint8_t> &pass = passes;
    if (pass.size() != count) {
        m_rows.resize(count);
        inParallel(std::uint32_t(count), [&](std::uint32_t from, std::uint32_t to) {
            std::copy(m_sorted.begin() + from, m_sorted.begin() + to, m_rows.begin() + from);
        });
        m_rowKeys.clear(); // the leading keys apply as they are
        return;
    }
    // Slice by slice on the threads: each counts the rows of its slice that pass, then writes
    // them where the slices before it end.
    const bool withKeys = m_leadColumn >= 0;
    const unsigned parts = threadsFor(count);
    std::vector<std::size_t> firstOut(parts + 1, 0);
    inSlices(count, parts, [&](unsigned part, std::size_t from, std::size_t to) {
        std::size_t kept = 0;
        for (std::size_t i = from; i < to; ++i)
            kept += pass[m_sorted[i]];
        firstOut[part + 1] = kept;
    });
    std::partial_sum(firstOut.begin(), firstOut.end(), firstOut.begin());
    m_rows.resize(firstOut[parts]);
    m_rowKeys.resize(withKeys ? firstOut[parts] : 0);
    inSlices(count, parts, [&](unsigned part, std::size_t from, std::size_t to) {
        std::size_t out = firstOut[part];
        for (std::size_t i = from; i < to; ++i) {
            const std::uint32_t row = m_sorted[i];
            if (pass[row]) {
                m_rows[out] = row;
                if (withKeys)
                    m_rowKeys[out] = m_leadKeys[i];
                ++out;
            }
        }
    });
}

void RowOrder::defer() {
    m_sorted.clear();
    m_rows.clear();
    m_rowKeys.clear();
    m_leadKeys.clear();
    m_leadRuns.clear();
    m_leadColumn = -1;
    m_pending = true;
}

} // namespace toolkit::grid
