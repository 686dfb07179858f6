/*
 * Turns a grid view's layout into INI text and back, and checks the text strictly before the grid
 * sees any of it. The view's own section comes first and holds a count for each kind of part; the
 * numbered part sections follow in a fixed order that write() and read() must keep alike. Storing
 * runs from the engine's layout state through write() and the size check to the file; restoring
 * runs from the file or text through read() to applyLayoutState(). While reading, a Reader walks
 * the sections with one cursor and sets of folded field names tie sort keys, groups, filters and
 * summaries to the columns read before them. A text that breaks a rule throws LayoutError, and a
 * file that cannot be opened for reading throws ExportError.
 */
#include "LayoutStorage.h"

#include "ExportError.h"
#include "IniDocument.h"
#include "LayoutError.h"
#include "OutputFile.h"

#include <grid/engine/GridEngine.h>

#include <QFile>
#include <QSet>

#include <array>
#include <initializer_list>

namespace toolkit::grid::layout_storage {

namespace {

// This text and the version stand in the first two entries of the view's section. read() compares
// both exactly, so changing either makes it refuse layouts already stored.
const QString formatName = QStringLiteral("grid view layout");
const QString formatVersion = QStringLiteral("1");
// Upper bound of a single count entry when reading. Reader::count() lowers it further to the
// number of sections left.
constexpr int maximumCount = 100000;
constexpr int maximumWidth = 100000;
// The grid's own work on the columns, sort keys and group levels grows faster than the text.
constexpr std::size_t maximumLayoutSize = maximumSize;

// These names are what the text holds, and both directions use this one table: writeSummaries()
// looks up the name, readSummaries() the kind. Renaming one makes stored layouts with it
// unreadable. A name must hold no blank, because readSummaries() joins kind and column with one.
constexpr std::array<std::pair<SummaryKind, const char *>, 6> summaryKindNames{{
    {SummaryKind::None, "None"},
    {SummaryKind::Sum, "Sum"},
    {SummaryKind::Min, "Min"},
    {SummaryKind::Max, "Max"},
    {SummaryKind::Count, "Count"},
    {SummaryKind::Average, "Average"},
}};

// Indexes count from 0 without padding: view "Orders", part "Column" and index 2 give
// "Orders.Column2". Reader builds the names it expects with the same function.
QString partName(const QString &viewName, const char *part, std::size_t index) {
    return viewName + QLatin1Char('.') + QLatin1String(part) + QString::number(index);
}

// boolean() accepts these two spellings only, case included.
QString booleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString countText(std::size_t count) {
    return QString::number(count);
}

// Appends without looking for an existing key. The order of the put() calls is the order in the
// text, and expectKeys() demands that same order when reading.
void put(IniDocument::Section &section, const char *key, const QString &value) {
    section.entries.emplace_back(key, value);
}

// `part` must be the name that read() passes to readSummaries() for the same list. The four keys
// and their order are repeated there too.
void writeSummaries(IniDocument &document, const QString &viewName, const char *part,
                    const std::vector<SummaryItem> &items) {
    for (std::size_t index = 0; index < items.size(); ++index) {
        const SummaryItem &item = items[index];
        IniDocument::Section &section = document.addSection(partName(viewName, part, index));
        QString kind;
        for (const auto &[value, name] : summaryKindNames) {
            if (value == item.kind)
                kind = QLatin1String(name);
        }
        put(section, "Kind", kind);
        put(section, "Column", item.column);
        put(section, "Field", item.field);
        put(section, "Format", item.format);
    }
}

// --- reading ------------------------------------------------------------------------------

[[noreturn]] void fail(const QString &what) {
    // Never returns, which is why callers such as boolean() need no return after it. Callers with
    // several values pass them to one arg() call: it fills the places in a single pass, so a "%1"
    // inside a section name or value is not taken for a place.
    throw LayoutError(("The layout " + what).toStdString());
}

// The section's entries must be exactly `keys`, in that order: anything else is not ours.
void expectKeys(const IniDocument::Section &section, std::initializer_list<const char *> keys) {
    // Walks both lists in step. With the keys Field and Order, the entries Field, Text fail at
    // index 1 as lacking Order; the entries Field, Order, Text pass the loop and fail below on
    // Text.
    std::size_t index = 0;
    for (const char *key : keys) {
        if (index >= section.entries.size() || section.entries[index].first != key)
            fail(QStringLiteral("section [%1] lacks its entry %2")
                     .arg(section.name, QLatin1String(key)));
        ++index;
    }
    if (index != section.entries.size())
        fail(QStringLiteral("section [%1] has an unknown entry %2")
                 .arg(section.name, QString::fromStdString(section.entries[index].first)));
}

// The reference points into the document, so it is valid as long as the document is. Calling this
// for a key that expectKeys() has not confirmed would dereference a null pointer.
const QString &value(const IniDocument::Section &section, const char *key) {
    return *section.find(key); // present: expectKeys() ran first
}

// Accepts only the plain decimal form: "0" and "120" pass, while an empty text, "007", "+5" and
// "-1" are refused. The result is always from 0 to `maximum`.
int number(const IniDocument::Section &section, const char *key, int maximum) {
    const QString &text = value(section, key);
    // Nine digits at most, so the largest possible value, 999999999, still fits an int and toInt()
    // cannot overflow.
    bool ok = text.size() <= 9 && !text.isEmpty() && (text.size() == 1 || text.front() != u'0');
    for (const QChar c : text)
        ok = ok && c >= u'0' && c <= u'9';
    const int result = ok ? text.toInt() : -1;
    if (!ok || result > maximum)
        fail(QStringLiteral("section [%1] has %2=%3, not a number from 0 to %4")
                 .arg(section.name, QLatin1String(key), text, QString::number(maximum)));
    return result;
}

bool boolean(const IniDocument::Section &section, const char *key) {
    const QString &text = value(section, key);
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    fail(QStringLiteral("section [%1] has %2=%3, neither True nor False")
             .arg(section.name, QLatin1String(key), text));
}

// `key` can name another entry that must hold a field, as "Column" does in a summary section. Only
// emptiness is refused here; whether a column shows the field is for expectColumn() to check.
const QString &fieldName(const IniDocument::Section &section, const char *key = "Field") {
    const QString &text = value(section, key);
    if (text.isEmpty())
        fail(QStringLiteral("section [%1] names no field").arg(section.name));
    return text;
}

// Field names compare without regard to case, as the grid compares them (code point by code
// point, simple case folding): equal names fold to equal keys.
QString foldedField(const QString &field) {
    // Goes by code points rather than UTF-16 units, so letters stored as surrogate pairs are
    // folded too. "Price" and "PRICE" both give "price"; simple folding maps one code point to
    // one, so "ß" and "ss" stay different.
    QString folded;
    folded.reserve(field.size());
    for (const char32_t point : field.toUcs4())
        folded.append(QChar::fromUcs4(QChar::toCaseFolded(point)));
    return folded;
}

// The fields of the layout's columns, looked up once per sort key, group level and filter.
class FieldSet {
public:
    void insert(const QString &field) { m_fields.insert(foldedField(field)); }
    // Returns whether the field was new. QSet::insert() does not tell, so the size before and
    // after does: adding "PRICE" to a set holding "Price" leaves the size unchanged and gives
    // false.
    bool insertNew(const QString &field) {
        const qsizetype before = m_fields.size();
        insert(field);
        return m_fields.size() != before;
    }
    bool contains(const QString &field) const { return m_fields.contains(foldedField(field)); }

private:
    QSet<QString> m_fields;
};

// Sort keys, group levels and filter conditions stand on columns of the layout.
void expectColumn(const FieldSet &columns, const IniDocument::Section &section,
                  const QString &field) {
    if (!columns.contains(field))
        fail(QStringLiteral("section [%1] names the field %2, which no column shows")
                 .arg(section.name, field));
}

// Hands out the document's sections in order, each once. It keeps references to the document and
// the view name, so both must outlive it.
class Reader {
public:
    Reader(const IniDocument &document, const QString &viewName)
        : m_document(document)
        , m_viewName(viewName) {}

    // The next section, which must be `name`: the parts stand in the order write() gives them.
    const IniDocument::Section &next(const QString &name) {
        // The cursor moves on before the name is compared. That does no harm, since a mismatch
        // throws and ends the reading.
        const auto &sections = m_document.sections();
        if (m_next >= sections.size())
            fail(QStringLiteral("is cut short: section [%1] is missing").arg(name));
        const IniDocument::Section &section = sections[m_next++];
        if (section.name != name)
            fail(QStringLiteral("has section [%1] where [%2] belongs").arg(section.name, name));
        return section;
    }
    const IniDocument::Section &next(const char *part, std::size_t index) {
        return next(partName(m_viewName, part, index));
    }
    // To be called after the last expected part: sections left over then belong to no count, and
    // the layout is refused.
    void finish() const {
        const auto &sections = m_document.sections();
        if (m_next != sections.size())
            fail(QStringLiteral("has an unknown section [%1]").arg(sections[m_next].name));
    }
    // A count can be no larger than the sections left, which keeps a forged count from
    // making us loop or allocate for nothing.
    int count(const IniDocument::Section &section, const char *key) const {
        // Each count is compared with all the sections left at the moment of the call. With 4
        // sections and the view's own already taken, Columns=3 and SortKeys=3 both pass, though
        // together they need 6; next() then fails when the sections run out.
        const int result = number(section, key, maximumCount);
        if (static_cast<std::size_t>(result) > m_document.sections().size() - m_next)
            fail(QStringLiteral("is cut short: section [%1] counts %2=%3")
                     .arg(section.name, QLatin1String(key), QString::number(result)));
        return result;
    }

private:
    const IniDocument &m_document;
    const QString &m_viewName;
    // Index of the first section not yet handed out; only next() moves it.
    std::size_t m_next = 0;
};

// The items of a footer or of the group footers, as the grid lets a user make them: each under
// a column of the layout, and no kind twice under one column. So their number is bounded by the
// columns, whatever a forged row says.
std::vector<SummaryItem> readSummaries(Reader &reader, const char *part, int count,
                                       const FieldSet &columns) {
    std::vector<SummaryItem> items;
    // Holds kind and column as one text, such as "Sum Price". "Sum PRICE" folds to the same key
    // and is refused as a second one, while "Min Price" is new.
    FieldSet kindsUnderColumns;
    for (int index = 0; index < count; ++index) {
        const IniDocument::Section &section = reader.next(part, std::size_t(index));
        expectKeys(section, {"Kind", "Column", "Field", "Format"});
        SummaryItem item;
        const QString &kind = value(section, "Kind");
        bool known = false;
        for (const auto &[candidate, name] : summaryKindNames) {
            if (kind == QLatin1String(name)) {
                item.kind = candidate;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("section [%1] has an unknown summary kind %2")
                     .arg(section.name, kind));
        item.column = fieldName(section, "Column");
        expectColumn(columns, section, item.column);
        if (!kindsUnderColumns.insertNew(kind + QLatin1Char(' ') + item.column))
            fail(QStringLiteral("section [%1] has a second %2 under the column %3")
                     .arg(section.name, kind, item.column));
        // Unlike the column, the field may be empty and need not be one that a column of the
        // layout shows.
        item.field = value(section, "Field");
        item.format = value(section, "Format");
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Used for storing and for restoring, so both sides keep the same limit. A size exactly at the
// limit passes.
void expectSize(std::size_t size) {
    if (size > maximumLayoutSize)
        fail(QStringLiteral("is %1 bytes long, more than the %2 bytes a layout may have")
                 .arg(QString::number(size), QString::number(maximumLayoutSize)));
}

// Parts switched off in `options` leave out their counts as well as their sections; read() tells
// from the missing counts that they were not stored. The result is not checked for size here,
// storeToFile() does that.
std::string write(const GridLayoutState &state, const QString &viewName,
                  LayoutStorageOptions options) {
    IniDocument document;
    IniDocument::Section &view = document.addSection(viewName);
    // All entries of the view's section are put before the next addSection(). The sections live in
    // a vector, so adding one may move the others and leave `view` dangling.
    put(view, "Layout", formatName);
    put(view, "Version", formatVersion);
    put(view, "Columns", countText(state.columns.size()));
    put(view, "SortKeys", countText(state.sortKeys.size()));
    put(view, "GroupFields", countText(state.groupFields.size()));
    if (options.useFilter) {
        put(view, "Filters", countText(state.filters.size()));
        put(view, "FilterActive", booleanText(state.filterActive));
    }
    if (options.useSummary) {
        put(view, "FooterSummaries", countText(state.footerSummaries.size()));
        put(view, "GroupSummaries", countText(state.groupSummaries.size()));
    }
    // From here the order of the parts is part of the format: columns, sort keys, groups, filters,
    // footer summaries, group summaries. read() asks for them in the same order, so a change here
    // needs the same change there.
    for (std::size_t index = 0; index < state.columns.size(); ++index) {
        const GridLayoutState::Column &column = state.columns[index];
        IniDocument::Section &section = document.addSection(partName(viewName, "Column", index));
        put(section, "Field", column.field);
        put(section, "Caption", column.caption);
        put(section, "Width", QString::number(column.width));
        put(section, "Visible", booleanText(column.visible));
    }
    for (std::size_t index = 0; index < state.sortKeys.size(); ++index) {
        IniDocument::Section &section = document.addSection(partName(viewName, "SortKey", index));
        put(section, "Field", state.sortKeys[index].field);
        put(section, "Order",
            state.sortKeys[index].descending ? QStringLiteral("Descending")
                                             : QStringLiteral("Ascending"));
    }
    for (std::size_t index = 0; index < state.groupFields.size(); ++index) {
        IniDocument::Section &section = document.addSection(partName(viewName, "Group", index));
        put(section, "Field", state.groupFields[index]);
    }
    if (options.useFilter) {
        for (std::size_t index = 0; index < state.filters.size(); ++index) {
            IniDocument::Section &section
                = document.addSection(partName(viewName, "Filter", index));
            put(section, "Field", state.filters[index].field);
            put(section, "Text", state.filters[index].text);
        }
    }
    if (options.useSummary) {
        writeSummaries(document, viewName, "FooterSummary", state.footerSummaries);
        writeSummaries(document, viewName, "GroupSummary", state.groupSummaries);
    }
    return document.toText();
}

// An empty text means that nothing is stored and gives nullopt; any other text either yields a
// full layout or throws LayoutError.
std::optional<StoredLayout> read(std::string_view text, const QString &viewName,
                                 LayoutStorageOptions options) {
    if (text.empty())
        return std::nullopt;
    // Comes before parse(), so that an oversized text costs no parsing.
    expectSize(text.size());
    const IniDocument document = IniDocument::parse(text);
    if (document.sections().empty())
        fail(QStringLiteral("holds no section"));
    Reader reader(document, viewName);
    const IniDocument::Section &first = document.sections().front();
    // next() would refuse the wrong name too, but this check comes first to say that the layout
    // belongs to another view.
    if (first.name != viewName)
        fail(QStringLiteral("is one of the view %1, not of %2").arg(first.name, viewName));
    const IniDocument::Section &view = reader.next(viewName);
    // Layout and version are checked by position before expectKeys() looks at the rest, so a text
    // of another kind or version is named as such instead of being reported for a missing or
    // unknown entry.
    if (view.entries.size() < 2 || view.entries[0].first != "Layout"
        || view.entries[0].second != formatName)
        fail(QStringLiteral("is not a grid view layout"));
    if (view.entries[1].first != "Version" || view.entries[1].second != formatVersion)
        fail(QStringLiteral("has a version this program does not know"));
    // One count key stands for its whole pair. "Filters" without "FilterActive" therefore picks
    // the list with both and fails there, rather than passing as a layout without filters.
    const bool storedFilter = view.find("Filters") != nullptr;
    const bool storedSummary = view.find("FooterSummaries") != nullptr;
    if (storedFilter && storedSummary)
        expectKeys(view, {"Layout", "Version", "Columns", "SortKeys", "GroupFields", "Filters",
                          "FilterActive", "FooterSummaries", "GroupSummaries"});
    else if (storedFilter)
        expectKeys(view, {"Layout", "Version", "Columns", "SortKeys", "GroupFields", "Filters",
                          "FilterActive"});
    else if (storedSummary)
        expectKeys(view, {"Layout", "Version", "Columns", "SortKeys", "GroupFields",
                          "FooterSummaries", "GroupSummaries"});
    else
        expectKeys(view, {"Layout", "Version", "Columns", "SortKeys", "GroupFields"});

    StoredLayout result;
    GridLayoutState &state = result.state;
    // These counts are checked before any part is read, against all the sections after the view's
    // own.
    const int columnCount = reader.count(view, "Columns");
    const int sortKeyCount = reader.count(view, "SortKeys");
    const int groupCount = reader.count(view, "GroupFields");
    FieldSet columnFields;
    for (int index = 0; index < columnCount; ++index) {
        const IniDocument::Section &section = reader.next("Column", std::size_t(index));
        expectKeys(section, {"Field", "Caption", "Width", "Visible"});
        GridLayoutState::Column column;
        column.field = fieldName(section);
        column.caption = value(section, "Caption");
        column.width = number(section, "Width", maximumWidth);
        column.visible = boolean(section, "Visible");
        // Uses insert() and not insertNew(), so two columns may show the same field. The set must
        // be complete before the sort keys, groups, filters and summaries are checked against it.
        columnFields.insert(column.field);
        state.columns.push_back(std::move(column));
    }
    // A column sorts and groups the rows once at most, as in the grid.
    FieldSet sortedFields;
    for (int index = 0; index < sortKeyCount; ++index) {
        const IniDocument::Section &section = reader.next("SortKey", std::size_t(index));
        expectKeys(section, {"Field", "Order"});
        GridLayoutState::SortKey key;
        key.field = fieldName(section);
        expectColumn(columnFields, section, key.field);
        // "Price" followed by "PRICE" counts as a second time, whatever the order of either.
        if (!sortedFields.insertNew(key.field))
            fail(QStringLiteral("section [%1] sorts by %2 a second time")
                     .arg(section.name, key.field));
        const QString &order = value(section, "Order");
        if (order == QLatin1String("Descending"))
            key.descending = true;
        else if (order != QLatin1String("Ascending"))
            fail(QStringLiteral("section [%1] has an unknown order %2").arg(section.name, order));
        state.sortKeys.push_back(std::move(key));
    }
    FieldSet groupedFields;
    for (int index = 0; index < groupCount; ++index) {
        const IniDocument::Section &section = reader.next("Group", std::size_t(index));
        expectKeys(section, {"Field"});
        const QString &field = fieldName(section);
        expectColumn(columnFields, section, field);
        if (!groupedFields.insertNew(field))
            fail(
                QStringLiteral("section [%1] groups by %2 a second time").arg(section.name, field));
        state.groupFields.push_back(field);
    }
    // Goes by what the text holds, not by `options`: stored filters must be read even when they
    // are not wanted, or their sections would stand where the reader expects the next part.
    if (storedFilter) {
        const int filterCount = reader.count(view, "Filters");
        state.filterActive = boolean(view, "FilterActive");
        for (int index = 0; index < filterCount; ++index) {
            const IniDocument::Section &section = reader.next("Filter", std::size_t(index));
            expectKeys(section, {"Field", "Text"});
            GridLayoutState::Filter filter;
            filter.field = fieldName(section);
            expectColumn(columnFields, section, filter.field);
            filter.text = value(section, "Text");
            state.filters.push_back(std::move(filter));
        }
    }
    if (storedSummary) {
        const int footerCount = reader.count(view, "FooterSummaries");
        const int groupSummaryCount = reader.count(view, "GroupSummaries");
        state.footerSummaries = readSummaries(reader, "FooterSummary", footerCount, columnFields);
        state.groupSummaries
            = readSummaries(reader, "GroupSummary", groupSummaryCount, columnFields);
    }
    // Must follow the last part and come before the result is trimmed, so that a layout with
    // surplus sections is refused as a whole.
    reader.finish();

    // True also for a stored part with no items: Filters=0 gives hasFilter with an empty list,
    // which differs from a layout stored without filters.
    result.hasFilter = storedFilter && options.useFilter;
    result.hasSummary = storedSummary && options.useSummary;
    // Parts read only to get past them, because `options` leaves them out, are dropped here. The
    // state then holds the default for filterActive and no filters.
    if (!result.hasFilter) {
        state.filters.clear();
        state.filterActive = GridLayoutState{}.filterActive;
    }
    if (!result.hasSummary) {
        state.footerSummaries.clear();
        state.groupSummaries.clear();
    }
    return result;
}

// The size is checked before the OutputFile is made, so a layout that is too large throws without
// the file being touched.
void storeToFile(const GridEngine &engine, const QString &fileName, const QString &viewName,
                 LayoutStorageOptions options) {
    const std::string text = write(engine.layoutState(), viewName, options);
    // What could not be restored is not stored either.
    expectSize(text.size());
    OutputFile file(fileName);
    file.append(text);
    file.commit();
}

// read() finishes all its checks before the engine is called, so a refused text leaves the grid's
// layout as it was. An empty text changes nothing either.
void restore(GridEngine &engine, std::string_view text, const QString &viewName,
             LayoutStorageOptions options) {
    const std::optional<StoredLayout> stored = read(text, viewName, options);
    if (!stored)
        return;
    engine.applyLayoutState(stored->state, stored->hasFilter, stored->hasSummary);
}

// Failure to open throws ExportError, while contents that are too long or not a layout of this
// view throw LayoutError. An empty file leaves the grid unchanged.
void restoreFromFile(GridEngine &engine, const QString &fileName, const QString &viewName,
                     LayoutStorageOptions options) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ExportError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(fileName, file.errorString())
                              .toStdString());
    // Refused before it is read: a file of any size would otherwise be read whole first.
    expectSize(std::size_t(file.size()));
    // A sequential device reports size 0 and passes the check above. Reading one byte more than
    // allowed makes an overlong input exceed the limit, so that read() refuses it instead of
    // parsing a cut text.
    const QByteArray bytes = file.read(qint64(maximumLayoutSize) + 1); // a device has no size
    restore(engine, std::string_view(bytes.constData(), std::size_t(bytes.size())), viewName,
            options);
}

} // namespace toolkit::grid::layout_storage
