#pragma once

#include "CellFormatter.h"
#include "RowGroup.h"
#include "RowLists.h"
#include "SummaryAccumulator.h"
#include "SummaryItem.h"

#include <dataset/DataSet.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace toolkit::grid {

// Some item computes a value (is not of kind None).
bool anyComputed(const std::vector<SummaryItem> &items);

// The summary items of the footer and of the group footers, and their values over the rows
// that pass the filter. The values are added up in the data set's order, on a few threads,
// whole cents as integers; a grouping by one text column adds them up by dictionary code.
class SummaryValues {
public:
    // A field the summary items read, and whether one of them asks its minimum or maximum.
    struct Field {
        const Column *column = nullptr; // null: the items that count rows
        bool extremes = false;
        bool operator==(const Field &) const = default;
    };
    // The sums of the summary fields per dictionary code of the one text column grouped on.
    // They do not depend on the order of the rows, so they can be made beside the sort.
    struct CodeSums {
        const Column *column = nullptr;
        std::vector<Field> fields;
        // Per field: [0] the rows the filter drops, [1] the nulls, [2 + code] each value.
        std::vector<std::vector<SummaryAccumulator>> byField;
    };

    const std::vector<SummaryItem> &footerItems() const { return m_footerItems; }
    const std::vector<SummaryItem> &groupItems() const { return m_groupItems; }
    void setFooterItems(std::vector<SummaryItem> items);
    void setGroupItems(std::vector<SummaryItem> items);

    // The fields the items read (the group items' only when asked), each once.
    std::vector<Field> fields(const DataSet *data, bool withGroupItems) const;
    // The sums of `fields` over the first `count` rows by the code of `column` (passes: 1 per
    // row that passes; empty: all pass).
    static CodeSums sumByCode(const Column &column, std::size_t count,
                              const std::vector<std::uint8_t> &passes, std::vector<Field> fields);
    // The values of every item: over `groups` (in display order, `levels` deep) and over every
    // row that passes. codeGrouping: the text column of a grouping whose sums may go by code
    // (null: none); rowsInOrder gives the rows that pass in display order, made when first
    // asked; codeSums: sums by code made beside the sort, used when they fit what is asked.
    void compute(const DataSet *data, const std::vector<RowGroup> &groups, int levels,
                 const std::vector<std::uint8_t> &passes, qsizetype filteredRowCount,
                 const Column *codeGrouping, const std::function<const RowList &()> &rowsInOrder,
                 std::optional<CodeSums> codeSums);

    // nullopt for no value (an empty min of no rows, a None item, a field that is not there).
    std::optional<double> footerValue(int item, const DataSet *data) const;
    std::optional<double> groupValue(int group, int item, const DataSet *data) const;
    // The items standing under the column of `field`, formatted, joined by a line break. An
    // item without a format of its own takes `columnFormat`, the format of the column's cells.
    QString footerText(const QString &field, const DataSet *data, const CellFormatter &formatter,
                       const QString &columnFormat = {}) const;
    QString groupFooterText(int group, const QString &field, const DataSet *data,
                            const CellFormatter &formatter, const QString &columnFormat = {}) const;
    // `value` as a summary of `kind` under the column of `field` shows in the footer: by the
    // format of the column's footer summary when it has one.
    QString valueText(const QString &field, SummaryKind kind, double value, const DataSet *data,
                      const CellFormatter &formatter, const QString &columnFormat = {}) const;
    // Group item `item` of `group`, formatted; empty without a value.
    QString groupItemText(int group, int item, const DataSet *data, const CellFormatter &formatter,
                          const QString &columnFormat = {}) const;
    bool hasFooterSummary(const QString &field) const;
    bool hasGroupSummary(const QString &field) const;

private:
    static const Column *sourceColumn(const SummaryItem &item, const DataSet *data);
    static std::optional<double> itemValue(const SummaryItem &item,
                                           const SummaryAccumulator &values, const DataSet *data);
    static QString itemText(const SummaryItem &item, std::optional<double> value,
                            const DataSet *data, const CellFormatter &formatter,
                            const QString &columnFormat);

    std::vector<SummaryItem> m_footerItems;
    std::vector<SummaryItem> m_groupItems;
    std::vector<SummaryAccumulator> m_footerValues; // per footer item
    // Per field the group items read (an index of fields()), per slot: 1 + the group.
    std::vector<std::vector<SummaryAccumulator>> m_groupValues;
    std::vector<int> m_groupItemFields; // per group item: its field's place, -1 for no value
};

} // namespace toolkit::grid
