/*
 * Turns a grid into printed pages in two steps. The document takes the lines to print from the
 * engine once; a Pages object, through its Plan, then fits them to one device: it scales the
 * columns, parts them across pages if they are too wide, breaks the lines into pages down and adds
 * up the page totals, all before anything is painted. Painting looks up that plan by page index
 * and repeats its height sums, so a height changed in one place must change in the other. Each
 * print call builds its own Plan, so threads painting ranges of one document share none.
 */
#include "GridPrintDocument.h"

#include <grid/engine/CellFormatter.h>
#include <grid/engine/CellValues.h>
#include <grid/engine/GridEngine.h>
#include <grid/engine/SummaryAccumulator.h>
#include <grid/io/CellTexts.h>
#include <grid/io/ExpandedLines.h>
#include <grid/io/ExportError.h>
#include <grid/io/ExportProgress.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <optional>

namespace toolkit::grid {

namespace {

// The table's size at scale 1; what comes out on paper is this times the plan's scale (see
// bodyPoints()).
constexpr qreal tablePoints = 7.5;
constexpr qreal titlePoints = 12;
constexpr qreal subtitlePoints = 9;
constexpr qreal footPoints = 7;
constexpr qreal screenDpi = 96; // the column widths are the screen's pixels
constexpr int narrowestColumn = 16;
const QColor headerFill(0xd9, 0xd9, 0xd9);
const QColor groupFill(0xec, 0xec, 0xec);
const QColor totalsFill(0xf4, 0xf4, 0xf4);
const QColor groupFooterRule(0xc0, 0xc0, 0xc0);
const QColor ruleColour(0x80, 0x80, 0x80);

// The font is bound to the device, so its point size resolves at the device's resolution and its
// metrics come out in device pixels.
QFont fontOf(const QPaintDevice &device, qreal points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    // Metrics measured for the device hold under the shrinking transform only unhinted.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a PDF reader finds and copies "fi" as typed (and unshaped text is quicker).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return QFont(font, &device);
}

// Empty text still counts as one line, so a footer without texts keeps its height; "a\nb" counts
// as two.
int linesOf(const QString &text) {
    return text.isEmpty() ? 1 : int(text.count(QLatin1Char('\n'))) + 1;
}

// These can be carried from page to page by adding: the running figure after a page is the one
// before it plus the page's own.
bool isCarried(SummaryKind kind) {
    return kind == SummaryKind::Sum || kind == SummaryKind::Count;
}

} // namespace

// The layout is computed in the constructor and paint() leaves it as it is. Lengths are in the
// grid's units, that is device pixels before m_scale is applied, except where a field says device
// pixels. It holds references to the document and the engine, which must outlive it.
class GridPrintDocument::Pages::Plan {
public:
    Plan(const GridPrintDocument &document, const QPaintDevice &metrics, QSizeF pageSize);

    // Each page down is printed once for each part across: 3 down and 2 across make 6.
    int count() const { return int(m_pages.size() * m_parts.size()); }
    int pagesDown() const { return int(m_pages.size()); }
    int pagesAcross() const { return int(m_parts.size()); }
    qreal bodyPoints() const { return tablePoints * m_scale; }
    bool paint(QPainter &painter, int index, const std::function<bool()> &lineDone);

private:
    struct Column {
        int engineColumn = -1;
        // An index rather than a CellTexts of its own, because a key column repeated in several
        // parts shares one.
        std::size_t texts = 0; // in m_texts
        // Counted from the left edge of the column's part, and set only when the part is put
        // together.
        qreal left = 0;
        qreal width = 0;
        bool alignRight = false;
        bool outOfOrder = false;
        bool key = false;
    };
    struct Part {
        std::vector<Column> columns;
        qreal width = 0;
    };
    struct Page {
        // The range is half-open, [first, end); it is empty on a page that holds the footer alone.
        std::size_t first = 0; // lines
        std::size_t end = 0;
        bool footer = false; // the footer line after them
    };
    // A footer sum that the pages carry, under its column.
    struct Carried {
        int engineColumn = -1;
        SummaryKind kind = SummaryKind::Sum;
        const toolkit::Column *source = nullptr; // null: a count of rows
        // Decided once per item from the source column and the number of filtered rows; addRow()
        // then picks its way of adding by it for each row.
        bool hundredths = false;
    };
    using Sums = std::vector<SummaryAccumulator>; // one per carried item

    qreal lineHeight(const DisplayRow &line) const;
    void placeColumns(qreal pageWidth, qreal dpi);
    void planPages();
    void addTotals();
    void addRow(Sums &sums, std::size_t row) const;
    void paintHeading(QPainter &painter) const;
    void paintHeaders(QPainter &painter, const Part &part, qreal top) const;
    void paintDataRow(QPainter &painter, const Part &part, const DisplayRow &line, qreal top);
    void paintGroupHeader(QPainter &painter, const Part &part, const DisplayRow &line,
                          qreal top) const;
    void paintSummaries(QPainter &painter, const Part &part, qreal top, qreal height,
                        const QFont &font, const QFontMetricsF &metrics,
                        const std::function<QString(int)> &textOf) const;
    void paintTotals(QPainter &painter, const Part &part, qreal top, const QString &label,
                     const Sums &sums) const;
    void paintFoot(QPainter &painter, int page, int part) const;
    void paintText(QPainter &painter, const QFontMetricsF &metrics, const QString &text, qreal left,
                   qreal width, qreal baseline, bool alignRight) const;
    qreal roomFor(std::size_t page) const;

    const GridPrintDocument &m_document;
    const GridEngine &m_engine;
    QFont m_body, m_bold, m_header, m_italicHeader, m_title, m_subtitle, m_note, m_foot;
    QFontMetricsF m_bodyMetrics, m_boldMetrics, m_headerMetrics, m_titleMetrics, m_subtitleMetrics,
        m_noteMetrics, m_footMetrics;
    QSizeF m_pageSize; // the printable area, in device pixels
    qreal m_scale = 1; // of the grid's lines; the heading and the foot are never shrunk
    qreal m_padding = 0;
    qreal m_indent = 0;
    qreal m_line = 0;
    qreal m_headerHeight = 0;
    qreal m_headingHeight = 0; // device pixels
    qreal m_footHeight = 0;    // device pixels
    qreal m_footerHeight = 0;
    qreal m_widestCharacter = 0;
    std::vector<Part> m_parts;
    std::vector<CellTexts> m_texts;
    std::vector<Page> m_pages;
    std::vector<Carried> m_carried;
    std::vector<Sums> m_pageSums;    // per page down
    std::vector<Sums> m_runningSums; // per page down: up to its end
};

// The order of the steps matters. placeColumns() sets the scale and the parts, the footer's height
// is measured over those parts, addTotals() fills m_carried, and planPages() comes last because
// roomFor() and lineHeight() read all of these. The fonts of the heading, the notes and the foot
// are raised to the minimum size here, since they are painted unscaled; the table's fonts stay at
// 7.5 points and get their final size through m_scale.
GridPrintDocument::Pages::Plan::Plan(const GridPrintDocument &document, const QPaintDevice &metrics,
                                     QSizeF pageSize)
    : m_document(document)
    , m_engine(document.m_engine)
    , m_body(fontOf(metrics, tablePoints))
    , m_bold(fontOf(metrics, tablePoints, true))
    , m_header(fontOf(metrics, tablePoints, true))
    , m_italicHeader(fontOf(metrics, tablePoints, true, true))
    , m_title(fontOf(metrics, std::max(titlePoints, document.m_options.minimumPoints), true))
    , m_subtitle(fontOf(metrics, std::max(subtitlePoints, document.m_options.minimumPoints)))
    , m_note(fontOf(metrics, std::max(tablePoints, document.m_options.minimumPoints), false, true))
    , m_foot(fontOf(metrics, std::max(footPoints, document.m_options.minimumPoints)))
    , m_bodyMetrics(m_body, &metrics)
    , m_boldMetrics(m_bold, &metrics)
    , m_headerMetrics(m_header, &metrics)
    , m_titleMetrics(m_title, &metrics)
    , m_subtitleMetrics(m_subtitle, &metrics)
    , m_noteMetrics(m_note, &metrics)
    , m_footMetrics(m_foot, &metrics)
    , m_pageSize(pageSize) {
    const qreal dpi = metrics.logicalDpiX();
    const qreal point = dpi / 72;
    m_padding = 2 * point;
    m_indent = 10 * point;
    m_line = m_bodyMetrics.height() + m_padding;
    m_headerHeight = m_headerMetrics.height() + 2 * m_padding;
    m_footHeight = m_footMetrics.height() + 2 * m_padding;
    m_widestCharacter = m_bodyMetrics.maxWidth();

    // Adds up the same steps that paintHeading() moves down by, plus half a line of space before
    // the table; paint() shifts the table down by this sum.
    m_headingHeight = m_titleMetrics.height() + m_padding;
    if (!m_document.m_heading.subtitle.isEmpty())
        m_headingHeight += m_subtitleMetrics.height() + m_padding;
    m_headingHeight += qreal(m_document.m_notes.size()) * (m_noteMetrics.height() + m_padding);
    m_headingHeight += m_line / 2;

    placeColumns(pageSize.width(), dpi);
    // The tallest footer cell over all the parts decides, so the footer is equally high on each
    // page across.
    int footerLines = 1;
    for (const Part &part : m_parts) {
        for (const Column &column : part.columns)
            footerLines = std::max(footerLines, linesOf(m_engine.footerText(column.engineColumn)));
    }
    m_footerHeight = footerLines * m_boldMetrics.height() + m_padding * 2;
    if (m_document.m_options.pageTotals && m_document.hasPageTotals())
        addTotals();
    planPages();
}

// The columns at their screen widths, shrunk or grown so that no text is under the minimum,
// and parted over pages across when they do not fit beside each other.
void GridPrintDocument::Pages::Plan::placeColumns(qreal pageWidth, qreal dpi) {
    const PrintOptions &options = m_document.m_options;
    std::vector<Column> columns;
    qreal tableWidth = 0;
    for (const int column : m_engine.visibleColumns()) {
        // A grouped column is not printed as a column: its groups have header lines of their own
        // instead.
        if (m_engine.groupLevelOf(column) >= 0)
            continue;
        // Screen pixels become device pixels: at 600 dpi a column of 96 is 600 wide, and one of 10
        // counts as 16 and gets 100.
        const qreal width
            = std::max(m_engine.column(column).width, narrowestColumn) * dpi / screenDpi;
        const bool key
            = options.keyFields.contains(m_engine.column(column).field, Qt::CaseInsensitive);
        columns.push_back({column, m_texts.size(), 0, width, isNumeric(m_engine.fieldType(column)),
                           m_engine.isShownOutOfOrder(column), key});
        m_texts.emplace_back(m_engine, column, GridEngine::TextUse::Shown);
        tableWidth += width;
    }
    // With a minimum of 6 points `smallest` is 6 / 7.5 = 0.8. On a page 6000 wide, a table of 7000
    // gets 0.857 and fits; one of 10000 would need 0.6, is held at 0.8 and has to be parted, with
    // 6000 / 0.8 = 7500 units of room for each part. A minimum of 9 makes both limits 1.2, so the
    // table is enlarged. fitToWidth drops the lower limit and shrinks the table as far as one page
    // across requires, even below the minimum size.
    const qreal smallest = options.minimumPoints / tablePoints;
    const qreal largest = std::max(1.0, smallest);
    const qreal fitting = tableWidth > 0 ? pageWidth / tableWidth : largest;
    m_scale
        = options.fitToWidth ? std::min(largest, fitting) : std::clamp(fitting, smallest, largest);
    const qreal room = pageWidth / m_scale;

    // Sets each column's offset from the widths before it: widths of 100, 50 and 80 give offsets
    // of 0, 100 and 150 and a part 230 wide.
    const auto place = [](std::vector<Column> part) {
        Part placed;
        for (Column &column : part) {
            column.left = placed.width;
            placed.width += column.width;
        }
        placed.columns = std::move(part);
        return placed;
    };
    // A table with one column or none ends here too, with a single part, so m_parts is never empty
    // and paint() can rely on a part being there.
    if (tableWidth <= room * 1.0001 || columns.size() <= 1) {
        m_parts.push_back(place(std::move(columns)));
        if (m_parts.front().width > room) {
            m_parts.front().columns.front().width = room;
            m_parts.front().width = room;
        }
        return;
    }
    // From here on the table takes several parts: each starts with the key columns, followed by as
    // many of the others, in their order, as still fit.
    std::vector<Column> keys;
    std::vector<Column> others;
    qreal keyWidth = 0;
    for (const Column &column : columns) {
        if (column.key) {
            keys.push_back(column);
            keyWidth += column.width;
        } else {
            others.push_back(column);
        }
    }
    // Key columns that would leave the other columns less than half the page repeat nowhere.
    if (keyWidth > room / 2) {
        keys.clear();
        keyWidth = 0;
        // The dropped keys go back to their places among the other columns. A table made of key
        // columns alone comes through here as well, being wider than the room, so `others` is not
        // empty below.
        others = columns;
    }
    std::vector<Column> part = keys;
    qreal used = keyWidth;
    bool holdsOthers = false;
    for (Column column : others) {
        // holdsOthers lets a part take its first ordinary column whatever its width, so each part
        // moves on by at least one. With a room of 1000, keys of 200 and others of 500, 400 and
        // 300, the first part takes 500 (700 used); 400 would make 1100 and starts the second
        // part, where 300 still fits (900).
        if (holdsOthers && used + column.width > room) {
            m_parts.push_back(place(std::move(part)));
            part = keys;
            used = keyWidth;
            holdsOthers = false;
        }
        // A column wider than the room beside the keys is cut to it.
        column.width = std::min(column.width, room - used);
        part.push_back(column);
        used += column.width;
        holdsOthers = true;
    }
    if (holdsOthers)
        m_parts.push_back(place(std::move(part)));
}

// A group footer is as high as its tallest cell in any part, not only in the one being painted:
// the page breaks are planned once and hold for all the parts across.
qreal GridPrintDocument::Pages::Plan::lineHeight(const DisplayRow &line) const {
    if (line.kind != DisplayRow::Kind::GroupFooter)
        return m_line;
    int lines = 1;
    for (const Part &part : m_parts) {
        for (const Column &column : part.columns)
            lines = std::max(lines,
                             linesOf(m_engine.groupFooterText(line.group, column.engineColumn)));
    }
    return lines * m_bodyMetrics.height() + m_padding;
}

// The room for lines on page `page` down, in the grid's units.
qreal GridPrintDocument::Pages::Plan::roomFor(std::size_t page) const {
    // The page, the foot and the heading are in device pixels, so what they leave is divided by
    // the scale before the column headers, already in the grid's units, are taken off.
    qreal room = (m_pageSize.height() - m_footHeight - (page == 0 ? m_headingHeight : 0)) / m_scale
                 - m_headerHeight;
    // Room for the lines of totals that paint() adds: the page's own total, then the carried line
    // or the footer, whichever is higher, and from the second page on the line brought forward at
    // the top. Reserving the higher of the two on each page means that the footer needs no page
    // break of its own.
    if (!m_carried.empty())
        room -= m_line + std::max(m_line, m_footerHeight) + (page > 0 ? m_line : 0);
    return room;
}

void GridPrintDocument::Pages::Plan::planPages() {
    const std::vector<DisplayRow> &lines = m_document.m_lines;
    Page page;
    qreal room = roomFor(0);
    qreal used = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const qreal height = lineHeight(lines[index]);
        // A page holds at least one line, however tall.
        if (used + height > room && index > page.first) {
            page.end = index;
            m_pages.push_back(page);
            // The new page starts with the line that did not fit. m_pages.size() is its index by
            // now, so roomFor() no longer takes off the heading.
            page = Page{index, index, false};
            room = roomFor(m_pages.size());
            used = 0;
        }
        used += height;
    }
    page.end = lines.size();
    if (m_document.m_footer) {
        // With page totals the footer's room is kept on every page.
        if (m_carried.empty() && used + m_footerHeight > room && page.end > page.first) {
            // The footer moves to a page of its own, without lines. A page that holds no lines
            // keeps the footer even when it is too tall, so no blank page is left before it.
            m_pages.push_back(page);
            page = Page{lines.size(), lines.size(), false};
        }
        page.footer = true;
    }
    m_pages.push_back(page);

    if (m_carried.empty())
        return;
    const std::size_t items = m_carried.size();
    Sums running(items);
    // Page sums start from zero while the running ones go on: pages adding 100 and 50 leave
    // running sums of 100 and 150, and the second page brings forward 100.
    for (const Page &planned : m_pages) {
        Sums sums(items);
        for (std::size_t index = planned.first; index < planned.end; ++index) {
            const DisplayRow &line = lines[index];
            if (line.kind == DisplayRow::Kind::Data) {
                addRow(sums, std::size_t(line.dataRow));
            } else if (line.kind == DisplayRow::Kind::GroupHeader
                       && !m_document.m_options.openEveryGroup
                       && !m_engine.group(line.group).expanded) {
                // A closed group's rows show on no page: they count where its line stands.
                const GridEngine::Group &group = m_engine.group(line.group);
                // group.first is a position in the filtered rows, not a row of the data set, so
                // each row number is looked up there. The groups inside a closed one have no lines
                // (see linesAsShown), so no row is added twice.
                const GridEngine::RowList &rows = m_engine.filteredRows();
                for (qsizetype row = group.first; row < group.first + group.rowCount; ++row)
                    addRow(sums, rows[std::size_t(row)]);
            }
        }
        for (std::size_t item = 0; item < items; ++item)
            running[item].merge(sums[item]);
        m_pageSums.push_back(std::move(sums));
        m_runningSums.push_back(running);
    }
}

// The footer's sums and counts under printed columns, which the pages carry.
void GridPrintDocument::Pages::Plan::addTotals() {
    const DataSet *data = m_engine.dataSet();
    const std::size_t rows = std::size_t(m_engine.filteredRowCount());
    std::vector<int> taken;
    for (const SummaryItem &item : m_engine.footerSummaries()) {
        if (!isCarried(item.kind))
            continue;
        // At most one item per column, the first that qualifies: paintTotals() would paint a
        // second one over it.
        const int column = m_engine.columnIndex(item.column);
        if (column < 0 || std::find(taken.begin(), taken.end(), column) != taken.end())
            continue;
        const int field = data ? data->columnIndex(item.sourceField().toStdString()) : -1;
        const toolkit::Column *source = field >= 0 ? &data->column(field) : nullptr;
        // A count can do without a source column, as it then counts rows; a sum cannot. A sum
        // skipped here has not yet marked its column as taken, so a count under the same column
        // can still be carried.
        if (item.kind == SummaryKind::Sum && (!source || !summable(source->type())))
            continue;
        taken.push_back(column);
        m_carried.push_back({column, item.kind, source, source && addsInHundredths(*source, rows)});
    }
}

void GridPrintDocument::Pages::Plan::addRow(Sums &sums, std::size_t row) const {
    for (std::size_t item = 0; item < m_carried.size(); ++item) {
        const Carried &carried = m_carried[item];
        SummaryAccumulator &sum = sums[item];
        // `rows` counts each row, `count` only those with a value: three rows, one of them null,
        // give 3 and 2. paintTotals() shows `count` when the item has a source column and `rows`
        // when it has none.
        ++sum.rows;
        if (!carried.source || carried.source->isNull(row))
            continue;
        if (carried.kind == SummaryKind::Count)
            ++sum.count;
        else if (carried.hundredths)
            sum.addHundredths<false>(carried.source->real(row));
        else
            sum.add<false>(numericValue(*carried.source, row));
    }
}

// Paints the page to its end even after lineDone has asked to stop; the result tells the caller
// not to go on to the next page.
bool GridPrintDocument::Pages::Plan::paint(QPainter &painter, int index,
                                           const std::function<bool()> &lineDone) {
    bool proceed = true;
    // Pages run down first, then across: with 3 down and 2 across, index 4 is the second page down
    // of the second part.
    const std::size_t down = std::size_t(index) % m_pages.size();
    const std::size_t across = std::size_t(index) / m_pages.size();
    const Page &page = m_pages[down];
    const Part &part = m_parts[across];
    const bool totals = !m_carried.empty();
    painter.save();
    if (down == 0) {
        paintHeading(painter);
        painter.translate(0, m_headingHeight);
    }
    // Scaling comes after the shift, because the heading's height is in device pixels and must not
    // be shrunk with the table.
    painter.scale(m_scale, m_scale);
    const std::vector<DisplayRow> &lines = m_document.m_lines;
    paintHeaders(painter, part, 0);
    qreal top = m_headerHeight;
    // The table's lower edge is worked out ahead, as the column rules are drawn to it before the
    // lines. It must add the same heights as the painting below: a middle page with ten data lines
    // and totals has the headers, one line brought forward, the ten lines and two lines of totals.
    qreal bottom = top;
    if (totals && down > 0)
        bottom += m_line;
    for (std::size_t line = page.first; line < page.end; ++line)
        bottom += lineHeight(lines[line]);
    if (totals)
        bottom += m_line + (page.footer ? 0 : m_line);
    if (page.footer)
        bottom += m_footerHeight;
    // The columns' rules first, once a page: a group's header line is painted over them.
    painter.setPen(QPen(ruleColour, 0));
    for (const Column &column : part.columns)
        painter.drawLine(QPointF(column.left, 0), QPointF(column.left, bottom));
    if (totals && down > 0) {
        paintTotals(painter, part, top, QStringLiteral("Report"), m_runningSums[down - 1]);
        top += m_line;
    }
    for (std::size_t line = page.first; line < page.end; ++line) {
        const DisplayRow &row = lines[line];
        const qreal height = lineHeight(row);
        switch (row.kind) {
        case DisplayRow::Kind::Data:
            paintDataRow(painter, part, row, top);
            break;
        case DisplayRow::Kind::GroupHeader:
            paintGroupHeader(painter, part, row, top);
            break;
        case DisplayRow::Kind::GroupFooter:
            paintSummaries(painter, part, top, height, m_body, m_bodyMetrics,
                           [&](int column) { return m_engine.groupFooterText(row.group, column); });
            break;
        }
        top += height;
        // lineDone() stands first in the condition so that the remaining lines of the page are
        // still counted after a stop, while a stop once seen is not undone.
        if (lineDone)
            proceed = lineDone() && proceed;
    }
    if (totals) {
        paintTotals(painter, part, top, QStringLiteral("Total pagina"), m_pageSums[down]);
        top += m_line;
        if (!page.footer) {
            paintTotals(painter, part, top, QStringLiteral("De reportat"), m_runningSums[down]);
            top += m_line;
        }
    }
    if (page.footer) {
        painter.setPen(QPen(ruleColour, 0));
        painter.drawLine(QPointF(0, top), QPointF(part.width, top));
        paintSummaries(painter, part, top, m_footerHeight, m_bold, m_boldMetrics,
                       [&](int column) { return m_engine.footerText(column); });
    }
    // The frame comes last, since the fills of the headers, group lines and totals start at the
    // left edge and would cover its rules.
    painter.setPen(QPen(ruleColour, 0));
    painter.drawLine(QPointF(0, 0), QPointF(0, bottom));
    painter.drawLine(QPointF(part.width, 0), QPointF(part.width, bottom));
    painter.drawLine(QPointF(0, bottom), QPointF(part.width, bottom));
    // Back to device pixels without the shift: the foot has its fixed place at the bottom of the
    // printable area.
    painter.restore();
    paintFoot(painter, int(down), int(across));
    return proceed;
}

void GridPrintDocument::Pages::Plan::paintHeading(QPainter &painter) const {
    qreal top = 0;
    painter.setPen(Qt::black);
    painter.setFont(m_title);
    painter.drawText(QPointF(0, top + m_titleMetrics.ascent()), m_document.m_heading.title);
    top += m_titleMetrics.height() + m_padding;
    if (!m_document.m_heading.subtitle.isEmpty()) {
        painter.setFont(m_subtitle);
        painter.drawText(QPointF(0, top + m_subtitleMetrics.ascent()),
                         m_document.m_heading.subtitle);
        top += m_subtitleMetrics.height() + m_padding;
    }
    painter.setFont(m_note);
    for (const QString &note : m_document.m_notes) {
        painter.drawText(QPointF(0, top + m_noteMetrics.ascent()), note);
        top += m_noteMetrics.height() + m_padding;
    }
}

void GridPrintDocument::Pages::Plan::paintHeaders(QPainter &painter, const Part &part,
                                                  qreal top) const {
    painter.fillRect(QRectF(0, top, part.width, m_headerHeight), headerFill);
    // A pen of width 0 is cosmetic in Qt: the rule stays one device pixel wide whatever the
    // table's scale.
    painter.setPen(QPen(ruleColour, 0));
    painter.drawLine(QPointF(0, top), QPointF(part.width, top));
    painter.drawLine(QPointF(0, top + m_headerHeight), QPointF(part.width, top + m_headerHeight));
    painter.setPen(Qt::black);
    const qreal baseline = top + m_padding + m_headerMetrics.ascent();
    for (const Column &column : part.columns) {
        // Italics mark a column shown out of its order; the notes in the heading on the first page
        // say why.
        painter.setFont(column.outOfOrder ? m_italicHeader : m_header);
        paintText(painter, m_headerMetrics, m_engine.column(column.engineColumn).headerText(),
                  column.left, column.width, baseline, false);
    }
}

void GridPrintDocument::Pages::Plan::paintDataRow(QPainter &painter, const Part &part,
                                                  const DisplayRow &line, qreal top) {
    painter.setFont(m_body);
    painter.setPen(Qt::black);
    const qreal baseline = top + m_padding / 2 + m_bodyMetrics.ascent();
    const std::size_t row = std::size_t(line.dataRow);
    for (std::size_t index = 0; index < part.columns.size(); ++index) {
        const Column &column = part.columns[index];
        CellTexts &texts = m_texts[column.texts];
        if (texts.isNull(row))
            continue;
        const std::string_view bytes = texts.text(row);
        if (bytes.empty())
            continue;
        // Only the first column of a part is indented, by the line's level. Its width shrinks by
        // the same amount, so the right edge stays where it was: left 0 and width 600 with an
        // indent of 80 leave 80 to 600, and right-aligned numbers keep their place.
        const qreal indent = index == 0 ? line.level * m_indent : 0;
        paintText(painter, m_bodyMetrics, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())),
                  column.left + indent, column.width - indent, baseline, column.alignRight);
    }
}

void GridPrintDocument::Pages::Plan::paintGroupHeader(QPainter &painter, const Part &part,
                                                      const DisplayRow &line, qreal top) const {
    // The fill hides the column rules drawn before it, so the group's text can run across the full
    // width of the part. The text is repeated in each part, which lets a page further across be
    // read on its own.
    painter.fillRect(QRectF(0, top, part.width, m_line), groupFill);
    painter.setFont(m_bold);
    painter.setPen(Qt::black);
    const qreal indent = line.level * m_indent;
    paintText(painter, m_boldMetrics, m_engine.groupText(line.group), indent, part.width - indent,
              top + m_padding / 2 + m_boldMetrics.ascent(), false);
}

// Serves the group footers and the grid's footer, with `textOf` giving the text under an engine
// column. `height` has to be the one the plan reserved for the line, because the lower rule is
// placed by it.
void GridPrintDocument::Pages::Plan::paintSummaries(
    QPainter &painter, const Part &part, qreal top, qreal height, const QFont &font,
    const QFontMetricsF &metrics, const std::function<QString(int)> &textOf) const {
    painter.setPen(QPen(groupFooterRule, 0));
    painter.drawLine(QPointF(0, top), QPointF(part.width, top));
    painter.drawLine(QPointF(0, top + height), QPointF(part.width, top + height));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const Column &column : part.columns) {
        const QString text = textOf(column.engineColumn);
        if (text.isEmpty())
            continue;
        // Each line of a text is placed one font height below the one before, which is the height
        // counted by lineHeight() and m_footerHeight for it.
        qreal baseline = top + m_padding / 2 + metrics.ascent();
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            paintText(painter, metrics, line, column.left, column.width, baseline, true);
            baseline += metrics.height();
        }
    }
}

void GridPrintDocument::Pages::Plan::paintTotals(QPainter &painter, const Part &part, qreal top,
                                                 const QString &label, const Sums &sums) const {
    painter.fillRect(QRectF(0, top, part.width, m_line), totalsFill);
    painter.setPen(QPen(groupFooterRule, 0));
    painter.drawLine(QPointF(0, top), QPointF(part.width, top));
    painter.drawLine(QPointF(0, top + m_line), QPointF(part.width, top + m_line));
    painter.setFont(m_bold);
    painter.setPen(Qt::black);
    const qreal baseline = top + m_padding / 2 + m_boldMetrics.ascent();
    // The label takes the columns before the first sum; at least its own width.
    qreal labelRoom = part.width;
    for (const Column &column : part.columns) {
        for (std::size_t item = 0; item < m_carried.size(); ++item) {
            if (m_carried[item].engineColumn != column.engineColumn)
                continue;
            // With carried columns at 300 and 500 the label's room ends at 300. In a part that
            // holds none of them it stays the whole width, and the line shows the label alone.
            labelRoom = std::min(labelRoom, column.left);
            const Carried &carried = m_carried[item];
            const SummaryAccumulator &sum = sums[item];
            const double value = carried.kind == SummaryKind::Sum ? sum.total()
                                 : carried.source                 ? double(sum.count)
                                                                  : double(sum.rows);
            paintText(painter, m_boldMetrics,
                      m_engine.summaryText(column.engineColumn, carried.kind, value), column.left,
                      column.width, baseline, true);
        }
    }
    // The two paddings added here are the ones paintText() takes off again; without them the label
    // would be elided in a room of exactly its own width.
    const qreal labelWidth = m_boldMetrics.horizontalAdvance(label) + 2 * m_padding;
    paintText(painter, m_boldMetrics, label, 0, std::max(labelRoom, labelWidth), baseline, false);
}

void GridPrintDocument::Pages::Plan::paintFoot(QPainter &painter, int page, int part) const {
    // Placed from the page's height and not from the end of the table, so it stands at the same
    // spot on a half-empty page. `page` and `part` count from zero and are printed from one.
    const qreal top = m_pageSize.height() - m_footHeight;
    const qreal width = m_pageSize.width();
    painter.setPen(QPen(ruleColour, 0));
    painter.drawLine(QPointF(0, top), QPointF(width, top));
    painter.setPen(Qt::black);
    painter.setFont(m_foot);
    const qreal baseline = top + m_padding + m_footMetrics.ascent();
    const QDateTime &printed = m_document.m_heading.printedAt;
    painter.drawText(QPointF(0, baseline),
                     printed.date().toString(m_engine.formatter().dateFormat())
                         + printed.time().toString(QStringLiteral(" HH:mm")));
    QString number = QStringLiteral("pagina %1 / %2").arg(page + 1).arg(m_pages.size());
    if (m_parts.size() > 1)
        number += QStringLiteral(", partea %1 / %2").arg(part + 1).arg(m_parts.size());
    painter.drawText(QPointF(width - m_footMetrics.horizontalAdvance(number), baseline), number);
}

void GridPrintDocument::Pages::Plan::paintText(QPainter &painter, const QFontMetricsF &metrics,
                                               const QString &text, qreal left, qreal width,
                                               qreal baseline, bool alignRight) const {
    // A column no wider than its two paddings has no room for text and stays blank.
    const qreal room = width - 2 * m_padding;
    if (room <= 0)
        return;
    // Most cells are far narrower than their column: those are not measured unless aligned
    // right.
    if (!alignRight && qreal(text.size()) * m_widestCharacter <= room) {
        painter.drawText(QPointF(left + m_padding, baseline), text);
        return;
    }
    qreal advance = metrics.horizontalAdvance(text);
    QString shown = text;
    if (advance > room) {
        // The shortened text is measured again, because right alignment starts from what is really
        // painted.
        shown = metrics.elidedText(text, Qt::ElideRight, room);
        advance = metrics.horizontalAdvance(shown);
    }
    // Right-aligned with left 100, width 200, padding 10 and an advance of 50, the text starts at
    // 240 and ends at 290, one padding short of the column's edge.
    const qreal x = alignRight ? left + width - m_padding - advance : left + m_padding;
    painter.drawText(QPointF(x, baseline), shown);
}

GridPrintDocument::Pages::Pages(const GridPrintDocument &document, const QPaintDevice &metrics,
                                QSizeF pageSize)
    : m_plan(std::make_unique<Plan>(document, metrics, pageSize)) {}

// Defined here, where Plan is a complete type, because unique_ptr needs that to delete it.
GridPrintDocument::Pages::~Pages() = default;

int GridPrintDocument::Pages::count() const {
    return m_plan->count();
}

int GridPrintDocument::Pages::pagesDown() const {
    return m_plan->pagesDown();
}

int GridPrintDocument::Pages::pagesAcross() const {
    return m_plan->pagesAcross();
}

qreal GridPrintDocument::Pages::bodyPoints() const {
    return m_plan->bodyPoints();
}

bool GridPrintDocument::Pages::paint(QPainter &painter, int index,
                                     const std::function<bool()> &lineDone) {
    return m_plan->paint(painter, index, lineDone);
}

namespace {

// The lines as the view shows them: a closed group's header and footer without what it holds.
std::vector<DisplayRow> linesAsShown(const GridEngine &engine) {
    std::vector<DisplayRow> lines;
    const int levels = int(engine.groupColumns().size());
    // Without groups there are only data rows, of no group (-1) and level 0, so paintDataRow()
    // does not indent them.
    if (levels == 0 || engine.groupCount() == 0) {
        const GridEngine::RowList &rows = engine.filteredRows();
        lines.reserve(rows.size());
        for (const std::uint32_t row : rows)
            lines.push_back({DisplayRow::Kind::Data, qsizetype(row), -1, 0});
        return lines;
    }
    const GridEngine::GroupFooterMode mode = engine.groupFooterMode();
    const bool footers
        = anyComputed(engine.groupSummaries()) && mode != GridEngine::GroupFooterMode::Hidden;
    // A stack of the groups whose end has not been reached yet, the outermost at the bottom.
    std::vector<int> open;
    // Ends the open groups of this level and deeper, innermost first: with a level 1 group inside
    // a level 0 group, the next group of level 0 writes the footer of the inner one, then of the
    // outer one, before its own header. A closed group gets a footer only in the Always mode.
    const auto close = [&](int level) {
        while (!open.empty() && engine.group(open.back()).level >= level) {
            const GridEngine::Group &group = engine.group(open.back());
            if (footers && (mode == GridEngine::GroupFooterMode::Always || group.expanded))
                lines.push_back({DisplayRow::Kind::GroupFooter, -1, open.back(), group.level});
            open.pop_back();
        }
    };
    int closedLevel = -1; // the level of the closed group whose inner groups are hidden
    // Relies on the engine listing each group before the groups inside it, so that comparing
    // levels is enough to tell where a group ends.
    for (int index = 0; index < engine.groupCount(); ++index) {
        const GridEngine::Group &group = engine.group(index);
        if (closedLevel >= 0 && group.level > closedLevel)
            continue;
        // A group at the closed one's level or further out ends the skipping.
        closedLevel = -1;
        close(group.level);
        lines.push_back({DisplayRow::Kind::GroupHeader, -1, index, group.level});
        // A closed group goes on the stack too, so that close() can write its footer.
        open.push_back(index);
        if (!group.expanded) {
            closedLevel = group.level;
            continue;
        }
        // Data rows belong to the deepest groups, of level `levels` - 1, and get level `levels`:
        // with two levels of grouping the inner headers are indented one step and the rows two.
        if (group.level == levels - 1) {
            // Asked for only here: while every group is closed the rows need no order.
            const GridEngine::RowList &rows = engine.filteredRows();
            for (qsizetype row = group.first; row < group.first + group.rowCount; ++row)
                lines.push_back(
                    {DisplayRow::Kind::Data, qsizetype(rows[std::size_t(row)]), index, levels});
        }
    }
    // The last groups have no following group to end them, so their footers are written here.
    close(0);
    return lines;
}

} // namespace

GridPrintDocument::GridPrintDocument(const GridEngine &engine, PrintHeading heading,
                                     PrintOptions options)
    : m_engine(engine)
    , m_heading(std::move(heading))
    , m_options(std::move(options)) {
    for (const int column : engine.visibleColumns()) {
        if (!engine.isShownOutOfOrder(column))
            continue;
        const QString note = engine.orderNote(column);
        // Columns that share a note add it once, so the heading does not repeat a line.
        if (!m_notes.contains(note))
            m_notes.append(note);
    }
    // Needed in both cases: it tells whether there is a footer even when the lines themselves come
    // from linesAsShown().
    const ExpandedLines lines(engine);
    m_footer = lines.hasFooter();
    // The page totals of a closed group read its rows, whose order the engine may make only
    // when first asked: asked here, not on the threads that paint the pages.
    if (m_options.pageTotals)
        engine.filteredRows();
    if (!m_options.openEveryGroup) {
        m_lines = linesAsShown(engine);
        return;
    }
    m_lines.reserve(lines.lineCount());
    lines.forEach([this](const DisplayRow &line) {
        m_lines.push_back(line);
        return true;
    });
}

GridPrintDocument::~GridPrintDocument() = default;

std::unique_ptr<GridPrintDocument::Pages> GridPrintDocument::pages(const QPaintDevice &metrics,
                                                                   QSizeF pageSize) const {
    return std::make_unique<Pages>(*this, metrics, pageSize);
}

// Asks for at least one footer item that can be carried and whose column is printed, that is
// visible and not grouped by. Without one the lines of totals would hold nothing but their labels,
// so the plan leaves them out and reserves no room for them.
bool GridPrintDocument::hasPageTotals() const {
    if (!m_footer)
        return false;
    return std::any_of(m_engine.footerSummaries().begin(), m_engine.footerSummaries().end(),
                       [this](const SummaryItem &item) {
                           const int column = m_engine.columnIndex(item.column);
                           return isCarried(item.kind) && column >= 0
                                  && m_engine.visibleColumnOf(column) >= 0
                                  && m_engine.groupLevelOf(column) < 0;
                       });
}

namespace {

// In device pixels, the unit from which the plan derives its scale and the room on a page.
QSizeF pageSizeOf(const QPagedPaintDevice &device) {
    return QSizeF(device.width(), device.height());
}

// Paints pages [first, end) of `pages` on `device`.
bool paintOn(QPagedPaintDevice &device, GridPrintDocument::Pages &pages, int first, int end,
             const std::function<bool()> &lineDone) {
    QPainter painter;
    if (!painter.begin(&device))
        throw ExportError("Cannot print: the printer or file refused to start.");
    // An `end` beyond the last page is cut to the page count. newPage() is called only between
    // pages, since begin() already stands on the first one.
    for (int index = first; index < std::min(end, pages.count()); ++index) {
        if (index > first)
            device.newPage();
        if (!pages.paint(painter, index, lineDone)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

} // namespace

bool GridPrintDocument::print(QPagedPaintDevice &device, ExportProgress *progress) const {
    Pages pages(*this, device, pageSizeOf(device));
    // Each line is painted once in each part across, so 1000 lines in 2 parts make 2000 steps.
    ProgressTicker ticker(progress, m_lines.size() * std::size_t(pages.pagesAcross()));
    if (!ticker.start())
        return false;
    std::size_t painted = 0;
    // finish() is reached only when no page was stopped; a cancelled print returns false without
    // it.
    return paintOn(device, pages, 0, pages.count(), [&] { return ticker.tick(++painted); })
           && ticker.finish();
}

bool GridPrintDocument::printPages(QPagedPaintDevice &device, int first, int end,
                                   const std::function<bool()> &lineDone) const {
    // The plan is built anew from the device, so `first` and `end` mean the same pages as in
    // pageCount() only if both devices have the same resolution and page size.
    Pages pages(*this, device, pageSizeOf(device));
    return paintOn(device, pages, first, end, lineDone);
}

// Lays out the whole document for the device just to count its pages and then drops the plan, as
// paintedLineCount() does too; a caller should keep the result instead of asking in a loop.
int GridPrintDocument::pageCount(const QPagedPaintDevice &device) const {
    return Pages(*this, device, pageSizeOf(device)).count();
}

std::size_t GridPrintDocument::paintedLineCount(const QPagedPaintDevice &device) const {
    return m_lines.size() * std::size_t(Pages(*this, device, pageSizeOf(device)).pagesAcross());
}

} // namespace toolkit::grid
