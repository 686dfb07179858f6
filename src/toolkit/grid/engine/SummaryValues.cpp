#include "SummaryValues.h"

#include "CellValues.h"
#include "CodeSlots.h"
#include "GridColumn.h"
#include "NumberFormat.h"
#include "ParallelSlices.h"

#include <QStringList>

#include <cmath>

#include <algorithm>

namespace toolkit::grid {

namespace {

// The rows [0, count) added up per field and slot, in slices on a few threads, each slice with
// accumulators of its own, merged in slice order. withSlots(body) calls body(slotOf) with the
// fastest way to find where a row counts (slot 0: nowhere); everyRowInOne: every row counts in
// slot 1, and nothing needs finding.
template<typename WithSlots>
std::vector<std::vector<SummaryAccumulator>>
addUp(std::size_t count, const std::vector<SummaryValues::Field> &fields, std::size_t slotCount,
      bool everyRowInOne, const WithSlots &withSlots) {
    const std::size_t fieldCount = fields.size();
    std::vector<std::vector<SummaryAccumulator>> byField(
        fieldCount, std::vector<SummaryAccumulator>(slotCount));
    if (fieldCount == 0)
        return byField;
    const unsigned threads = threadsFor(count);
    std::vector<SummaryAccumulator> partial(std::size_t(threads) * fieldCount * slotCount);
    inSlices(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
        SummaryAccumulator *mine = partial.data() + std::size_t(t) * fieldCount * slotCount;
        // Field by field: each loop is short and keeps its sum in registers or in the
        // first-level cache.
        for (std::size_t f = 0; f < fieldCount; ++f) {
            const Column *column = fields[f].column;
            if (!column)
                continue;
            SummaryAccumulator *into = mine + f * slotCount;
            const std::vector<bool> &nulls = column->nullFlags();
            // Testing a null bit costs about as much as the rest of the row: skipped for a
            // column that has no nulls.
            auto withNullTest = [&](auto body) {
                if (column->hasNulls())
                    body([&nulls](std::size_t row) { return bool(nulls[row]); });
                else
                    body([](std::size_t) { return false; });
            };
            auto add = [&](auto valueOf, auto addTo) {
                withNullTest([&](auto isNull) {
                    if (everyRowInOne) {
                        SummaryAccumulator local; // kept in registers: every row passes, one slot
                        for (std::size_t row = from; row < to; ++row) {
                            if (!isNull(row))
                                addTo(local, valueOf(row));
                        }
                        into[1] = local;
                        return;
                    }
                    withSlots([&](auto slotOf) {
                        for (std::size_t row = from; row < to; ++row) {
                            const std::uint32_t target = slotOf(row);
                            if (target != 0 && !isNull(row))
                                addTo(into[target], valueOf(row));
                        }
                    });
                });
            };
            // The extremes cost about a quarter of an addition: kept only when an item shows them.
            auto addEach = [&](auto valueOf, bool inHundredths) {
                if (inHundredths && fields[f].extremes)
                    add(valueOf, [](SummaryAccumulator &a, double v) { a.addHundredths<true>(v); });
                else if (inHundredths)
                    add(valueOf,
                        [](SummaryAccumulator &a, double v) { a.addHundredths<false>(v); });
                else if (fields[f].extremes)
                    add(valueOf, [](SummaryAccumulator &a, double v) { a.add<true>(v); });
                else
                    add(valueOf, [](SummaryAccumulator &a, double v) { a.add<false>(v); });
            };
            if (column->type() == ColumnType::Double) {
                const double *reals = column->reals();
                addEach([reals](std::size_t row) { return reals[row]; },
                        addsInHundredths(*column, count));
            } else if (summable(column->type())) {
                addEach([column](std::size_t row) { return numericValue(*column, row); }, false);
            } else {
                withSlots([&](auto slotOf) {
                    for (std::size_t row = from; row < to; ++row)
                        into[slotOf(row)].count += nulls[row] ? 0 : 1;
                });
            }
        }
    });
    for (unsigned t = 0; t < threads; ++t) {
        const SummaryAccumulator *mine = partial.data() + std::size_t(t) * fieldCount * slotCount;
        for (std::size_t f = 0; f < fieldCount; ++f) {
            for (std::size_t i = 0; i < slotCount; ++i)
                byField[f][i].merge(mine[f * slotCount + i]);
        }
    }
    return byField;
}

} // namespace

bool anyComputed(const std::vector<SummaryItem> &items) {
    return std::any_of(items.begin(), items.end(),
                       [](const SummaryItem &item) { return item.kind != SummaryKind::None; });
}

void SummaryValues::setFooterItems(std::vector<SummaryItem> items) {
    m_footerItems = std::move(items);
}

void SummaryValues::setGroupItems(std::vector<SummaryItem> items) {
    m_groupItems = std::move(items);
}

// The column an item computes from, null when the data set has no such field.
const Column *SummaryValues::sourceColumn(const SummaryItem &item, const DataSet *data) {
    const int field = data ? data->columnIndex(item.sourceField().toStdString()) : -1;
    return field < 0 ? nullptr : &data->column(field);
}

// The fields the summary items read, each once whatever kinds are asked of it, and whether an
// item asks its minimum or maximum.
std::vector<SummaryValues::Field> SummaryValues::fields(const DataSet *data,
                                                        bool withGroupItems) const {
    std::vector<Field> fields;
    auto wanted = [&](const std::vector<SummaryItem> &items) {
        for (const SummaryItem &item : items) {
            if (item.kind == SummaryKind::None)
                continue;
            const Column *column = sourceColumn(item, data);
            auto field = std::find_if(fields.begin(), fields.end(),
                                      [&](const Field &f) { return f.column == column; });
            if (field == fields.end())
                field = fields.insert(fields.end(), {column, false});
            field->extremes
                = field->extremes || item.kind == SummaryKind::Min || item.kind == SummaryKind::Max;
        }
    };
    if (withGroupItems)
        wanted(m_groupItems);
    wanted(m_footerItems);
    return fields;
}

SummaryValues::CodeSums SummaryValues::sumByCode(const Column &column, std::size_t count,
                                                 const std::vector<std::uint8_t> &passes,
                                                 std::vector<Field> fields) {
    auto withSlots = [&](auto body) {
        withCodeSlots(column, count, passes, body);
    };
    CodeSums sums{&column, std::move(fields), {}};
    sums.byField = addUp(count, sums.fields, column.dictionary().size() + 2, false, withSlots);
    return sums;
}

void SummaryValues::compute(const DataSet *data, const std::vector<RowGroup> &groups, int levels,
                            const std::vector<std::uint8_t> &passes, qsizetype filteredRowCount,
                            const Column *codeGrouping,
                            const std::function<const RowList &()> &rowsInOrder,
                            std::optional<CodeSums> codeSums) {
    const std::size_t count = data ? data->rowCount() : 0;
    const bool groupSums = !groups.empty() && anyComputed(m_groupItems);
    const bool footerSums = anyComputed(m_footerItems);
    // The filter's mask tells which rows pass, when it was made for the rows there are now.
    const bool allRowsPass = passes.empty() && std::size_t(filteredRowCount) == count;
    const std::uint8_t *passMask = passes.size() == count ? passes.data() : nullptr;
    const std::size_t slotCount = groupSums ? groups.size() + 1 : 2;
    const std::vector<Field> fields = this->fields(data, groupSums);
    // Sums made beside the sort serve when they were made of what is asked now.
    const Column *codeColumn = groupSums && (allRowsPass || passMask) ? codeGrouping : nullptr;
    std::vector<std::vector<SummaryAccumulator>> byField;
    if (codeColumn) {
        if (!codeSums || codeSums->column != codeColumn || codeSums->fields != fields)
            codeSums = sumByCode(*codeColumn, count, passes, fields);
        // Each group is one code (or the nulls): its slot takes that code's sums.
        byField.assign(fields.size(), std::vector<SummaryAccumulator>(slotCount));
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const std::size_t sample = std::size_t(groups[group].sampleRow);
            const std::size_t codeSlot
                = codeColumn->isNull(sample) ? 1 : std::size_t(codeColumn->textCode(sample)) + 2;
            for (std::size_t f = 0; f < fields.size(); ++f)
                byField[f][group + 1] = codeSums->byField[f][codeSlot];
        }
    } else {
        // The values are read in the data set's order, not in display order: sequential reads
        // instead of a cache miss per row. A row's slot is 0 when the filter drops it, else
        // 1 + its innermost group (or 1 when there are no group sums).
        RowList slot;
        if (groupSums || (footerSums && !allRowsPass && !passMask)) {
            const RowList &rows = rowsInOrder(); // the rows of the groups are looked up in it
            // Rows outside every group (or outside the rows that pass) are the ones the filter
            // dropped.
            slot.resize(count);
            // The slots are not zeroed when made: every row that no group or the rows that pass
            // name is.
            if (rows.size() != count || !groupSums)
                inParallel(std::uint32_t(count), [&](std::uint32_t from, std::uint32_t to) {
                    std::fill(slot.begin() + from, slot.begin() + to, 0u);
                });
            if (!groupSums) {
                for (std::uint32_t row : rows)
                    slot[row] = 1;
            }
            const int innermost = levels - 1;
            inParallel(std::uint32_t(groupSums ? groups.size() : 0),
                       [&](std::uint32_t from, std::uint32_t to) {
                           for (std::uint32_t group = from; group < to; ++group) {
                               const RowGroup &target = groups[group];
                               if (target.level != innermost)
                                   continue;
                               for (qsizetype position = target.first;
                                    position < target.first + target.rowCount; ++position)
                                   slot[rows[std::size_t(position)]] = group + 1;
                           }
                       });
        }
        auto withSlots = [&](auto body) {
            if (!slot.empty())
                body([&slot](std::size_t row) -> std::uint32_t { return slot[row]; });
            else if (passMask)
                body([passMask](std::size_t row) -> std::uint32_t { return passMask[row]; });
            else
                body([](std::size_t) -> std::uint32_t { return 1; });
        };
        byField = addUp(count, fields, slotCount, !groupSums && allRowsPass, withSlots);
    }
    // The rows of a slot are known without counting them: those of its innermost group, or
    // every row that passes.
    std::vector<qsizetype> rowsBySlot(slotCount, 0);
    if (groupSums) {
        const int innermost = levels - 1;
        for (std::size_t group = 0; group < groups.size(); ++group) {
            if (groups[group].level == innermost)
                rowsBySlot[group + 1] = groups[group].rowCount;
        }
    } else {
        rowsBySlot[1] = filteredRowCount;
    }
    for (std::vector<SummaryAccumulator> &bySlot : byField) {
        for (std::size_t i = 0; i < slotCount; ++i)
            bySlot[i].rows = rowsBySlot[i];
    }
    auto bySlotOf = [&](const Column *column) -> const std::vector<SummaryAccumulator> & {
        return byField[std::size_t(
            std::find_if(fields.begin(), fields.end(),
                         [column](const Field &f) { return f.column == column; })
            - fields.begin())];
    };
    auto total = [](const std::vector<SummaryAccumulator> &bySlot) {
        SummaryAccumulator sum;
        for (std::size_t i = 1; i < bySlot.size(); ++i)
            sum.merge(bySlot[i]);
        return sum;
    };

    const auto fieldOf = [&](const SummaryItem &item) {
        const Column *column = sourceColumn(item, data);
        return std::size_t(std::find_if(fields.begin(), fields.end(),
                                        [column](const Field &f) { return f.column == column; })
                           - fields.begin());
    };

    m_footerValues.assign(m_footerItems.size(), SummaryAccumulator());
    for (std::size_t item = 0; item < m_footerItems.size(); ++item) {
        if (m_footerItems[item].kind != SummaryKind::None)
            m_footerValues[item] = total(bySlotOf(sourceColumn(m_footerItems[item], data)));
    }
    m_groupItemFields.assign(m_groupItems.size(), -1);
    m_groupValues.clear();
    if (!groupSums)
        return;
    // The values of a group are kept once per field read, not once per item: items that read
    // one field share its accumulators, so the memory grows with the groups and the fields of
    // the data, whatever number of items a layout asks.
    for (std::size_t item = 0; item < m_groupItems.size(); ++item) {
        if (m_groupItems[item].kind != SummaryKind::None)
            m_groupItemFields[item] = int(fieldOf(m_groupItems[item]));
    }
    m_groupValues = std::move(byField);

    // Children come after their parents: going backwards, a child is complete when merged.
    for (std::size_t group = groups.size(); group-- > 0;) {
        const int parent = groups[group].parent;
        if (parent < 0)
            continue;
        for (std::vector<SummaryAccumulator> &bySlot : m_groupValues)
            bySlot[std::size_t(parent) + 1].merge(bySlot[group + 1]);
    }
}

std::optional<double> SummaryValues::itemValue(const SummaryItem &item,
                                               const SummaryAccumulator &values,
                                               const DataSet *data) {
    const Column *column = sourceColumn(item, data);
    if (item.kind == SummaryKind::Count)
        return double(column ? values.count : values.rows);
    // Text has no sum, minimum or maximum here: only a count.
    if (!column || !summable(column->type()))
        return std::nullopt;
    switch (item.kind) {
    case SummaryKind::None:
    case SummaryKind::Count:
        return std::nullopt;
    case SummaryKind::Sum:
        return values.total();
    case SummaryKind::Min:
        return values.count > 0 ? std::optional<double>(values.minimum) : std::nullopt;
    case SummaryKind::Max:
        return values.count > 0 ? std::optional<double>(values.maximum) : std::nullopt;
    case SummaryKind::Average:
        return values.count > 0 ? std::optional<double>(values.total() / double(values.count))
                                : std::nullopt;
    }
    return std::nullopt;
}

QString SummaryValues::itemText(const SummaryItem &item, std::optional<double> value,
                                const DataSet *data, const CellFormatter &formatter,
                                const QString &columnFormat) {
    if (!value)
        return {};
    if (!item.format.isEmpty())
        return NumberFormat(item.format).format(*value, formatter.locale());
    if (item.kind == SummaryKind::Count)
        return QString::number(qlonglong(*value));
    const Column *column = sourceColumn(item, data);
    const ColumnType type = column ? column->type() : ColumnType::Double;
    if (item.kind == SummaryKind::Min || item.kind == SummaryKind::Max) {
        if (type == ColumnType::Date)
            return formatter.date(std::int32_t(*value));
        if (type == ColumnType::Timestamp)
            return formatter.timestamp(std::int64_t(*value));
    }
    // A summary shows as the values it is made of: by their column's format, else rounded to
    // their decimals, so that an average of amounts reads "4354,3" and not "4354,29707374041".
    if (!columnFormat.isEmpty())
        return NumberFormat(columnFormat).format(*value, formatter.locale());
    const bool integral
        = type == ColumnType::Integer || type == ColumnType::BigInt || type == ColumnType::Boolean;
    if (integral && item.kind != SummaryKind::Average)
        return formatter.number(*value, ColumnType::BigInt);
    // Whole numbers have no decimals to follow; their average keeps the two of amounts.
    const bool computed = item.kind == SummaryKind::Sum || item.kind == SummaryKind::Average;
    if (computed && (integral || (column != nullptr && column->holdsWholeHundredths())))
        return formatter.number(std::round(*value * 100) / 100, ColumnType::Double);
    return formatter.number(*value, ColumnType::Double);
}

QString SummaryValues::valueText(const QString &field, SummaryKind kind, double value,
                                 const DataSet *data, const CellFormatter &formatter,
                                 const QString &columnFormat) const {
    for (const SummaryItem &item : m_footerItems) {
        if (item.kind != SummaryKind::None && sameField(item.column, field)
            && !item.format.isEmpty()) {
            SummaryItem like = item;
            like.kind = kind;
            return itemText(like, value, data, formatter, columnFormat);
        }
    }
    SummaryItem like{kind, field, {}, {}};
    return itemText(like, value, data, formatter, columnFormat);
}

std::optional<double> SummaryValues::footerValue(int item, const DataSet *data) const {
    if (item < 0 || std::size_t(item) >= m_footerItems.size()
        || std::size_t(item) >= m_footerValues.size())
        return std::nullopt;
    return itemValue(m_footerItems[std::size_t(item)], m_footerValues[std::size_t(item)], data);
}

std::optional<double> SummaryValues::groupValue(int group, int item, const DataSet *data) const {
    // Items set since the last computation may have no values yet (the lines are being redrawn
    // before the recomputation).
    if (group < 0 || item < 0 || std::size_t(item) >= m_groupItemFields.size()
        || m_groupItemFields[std::size_t(item)] < 0
        || std::size_t(m_groupItemFields[std::size_t(item)]) >= m_groupValues.size())
        return std::nullopt;
    const std::vector<SummaryAccumulator> &bySlot
        = m_groupValues[std::size_t(m_groupItemFields[std::size_t(item)])];
    if (std::size_t(group) + 1 >= bySlot.size())
        return std::nullopt;
    return itemValue(m_groupItems[std::size_t(item)], bySlot[std::size_t(group) + 1], data);
}

QString SummaryValues::footerText(const QString &field, const DataSet *data,
                                  const CellFormatter &formatter,
                                  const QString &columnFormat) const {
    QStringList texts;
    for (std::size_t item = 0; item < m_footerItems.size(); ++item) {
        if (sameField(m_footerItems[item].column, field))
            texts << itemText(m_footerItems[item], footerValue(int(item), data), data, formatter,
                              columnFormat);
    }
    return texts.join(u'\n');
}

QString SummaryValues::groupFooterText(int group, const QString &field, const DataSet *data,
                                       const CellFormatter &formatter,
                                       const QString &columnFormat) const {
    QStringList texts;
    for (std::size_t item = 0; item < m_groupItems.size(); ++item) {
        if (sameField(m_groupItems[item].column, field))
            texts << itemText(m_groupItems[item], groupValue(group, int(item), data), data,
                              formatter, columnFormat);
    }
    return texts.join(u'\n');
}

QString SummaryValues::groupItemText(int group, int item, const DataSet *data,
                                     const CellFormatter &formatter,
                                     const QString &columnFormat) const {
    if (item < 0 || std::size_t(item) >= m_groupItems.size())
        return {};
    return itemText(m_groupItems[std::size_t(item)], groupValue(group, item, data), data, formatter,
                    columnFormat);
}

bool SummaryValues::hasFooterSummary(const QString &field) const {
    return std::any_of(m_footerItems.begin(), m_footerItems.end(), [&](const SummaryItem &i) {
        return i.kind != SummaryKind::None && sameField(i.column, field);
    });
}

bool SummaryValues::hasGroupSummary(const QString &field) const {
    return std::any_of(m_groupItems.begin(), m_groupItems.end(), [&](const SummaryItem &i) {
        return i.kind != SummaryKind::None && sameField(i.column, field);
    });
}

} // namespace toolkit::grid
