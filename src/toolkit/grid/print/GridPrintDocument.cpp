#include "GridPrintDocument.h"

#include <CellFormatter.h>
#include <CellTexts.h>
#include <ExpandedLines.h>
#include <ExportError.h>
#include <ExportProgress.h>
#include <GridEngine.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace toolkit::grid {

namespace {

constexpr qreal bodyPoints = 7.5;
constexpr qreal titlePoints = 12;
constexpr qreal subtitlePoints = 9;
constexpr qreal footPoints = 7;
constexpr qreal screenDpi = 96; // the column widths are the screen's pixels
constexpr int narrowestColumn = 16;
const QColor headerFill(0xd9, 0xd9, 0xd9);
const QColor groupFill(0xec, 0xec, 0xec);
const QColor groupFooterRule(0xc0, 0xc0, 0xc0);
const QColor ruleColour(0x80, 0x80, 0x80);

QFont fontOf(const QPagedPaintDevice &device, qreal points, bool bold = false,
             bool italic = false) {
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

int linesOf(const QString &text) {
    return text.isEmpty() ? 1 : int(text.count(QLatin1Char('\n'))) + 1;
}

} // namespace

// The plan of the pages for one device and their painting.
class GridPrintDocument::Pages {
public:
    Pages(const GridPrintDocument &document, const QPagedPaintDevice &device);

    int count() const { return int(m_pages.size()); }
    // Paints pages [first, end) from the device's current page on; `lineDone` is called after
    // each line and stops the painting by returning false.
    bool paint(QPagedPaintDevice &device, std::size_t first, std::size_t end,
               const std::function<bool()> &lineDone);

private:
    struct Column {
        int engineColumn = -1;
        qreal left = 0;
        qreal width = 0;
        bool alignRight = false;
        bool outOfOrder = false;
    };
    struct Page {
        std::size_t first = 0; // lines
        std::size_t end = 0;
        bool footer = false; // the footer line after them
    };

    qreal lineHeight(const DisplayRow &line) const;
    void plan();
    // False when the user cancelled during the page.
    bool paintPage(QPainter &painter, std::size_t index, const std::function<bool()> &lineDone);
    void paintHeading(QPainter &painter, qreal &top) const;
    void paintHeaders(QPainter &painter, qreal top) const;
    void paintDataRow(QPainter &painter, const DisplayRow &line, qreal top);
    void paintGroupHeader(QPainter &painter, const DisplayRow &line, qreal top) const;
    void paintSummaries(QPainter &painter, qreal top, qreal height, const QFont &font,
                        const QFontMetricsF &metrics,
                        const std::function<QString(int)> &textOf) const;
    void paintFoot(QPainter &painter, std::size_t index) const;
    void paintText(QPainter &painter, const QFontMetricsF &metrics, const QString &text, qreal left,
                   qreal width, qreal baseline, bool alignRight) const;

    const GridPrintDocument &m_document;
    const GridEngine &m_engine;
    QFont m_body, m_bold, m_header, m_italicHeader, m_title, m_subtitle, m_note, m_foot;
    QFontMetricsF m_bodyMetrics, m_boldMetrics, m_headerMetrics, m_titleMetrics, m_subtitleMetrics,
        m_noteMetrics, m_footMetrics;
    qreal m_scale = 1;
    qreal m_width = 0; // of the page, in the shrunk units
    qreal m_height = 0;
    qreal m_padding = 0;
    qreal m_indent = 0;
    qreal m_line = 0;
    qreal m_headerHeight = 0;
    qreal m_headingHeight = 0;
    qreal m_footHeight = 0;
    qreal m_footerHeight = 0;
    qreal m_widestCharacter = 0;
    qreal m_tableWidth = 0;
    std::vector<Column> m_columns;
    std::vector<CellTexts> m_texts;
    std::vector<Page> m_pages;
};

GridPrintDocument::Pages::Pages(const GridPrintDocument &document, const QPagedPaintDevice &device)
    : m_document(document)
    , m_engine(document.m_engine)
    , m_body(fontOf(device, bodyPoints))
    , m_bold(fontOf(device, bodyPoints, true))
    , m_header(fontOf(device, bodyPoints, true))
    , m_italicHeader(fontOf(device, bodyPoints, true, true))
    , m_title(fontOf(device, titlePoints, true))
    , m_subtitle(fontOf(device, subtitlePoints))
    , m_note(fontOf(device, bodyPoints, false, true))
    , m_foot(fontOf(device, footPoints))
    , m_bodyMetrics(m_body, &device)
    , m_boldMetrics(m_bold, &device)
    , m_headerMetrics(m_header, &device)
    , m_titleMetrics(m_title, &device)
    , m_subtitleMetrics(m_subtitle, &device)
    , m_noteMetrics(m_note, &device)
    , m_footMetrics(m_foot, &device) {
    const qreal dpi = device.logicalDpiX();
    const qreal point = dpi / 72;
    m_padding = 2 * point;
    m_indent = 10 * point;
    m_line = m_bodyMetrics.height() + m_padding;
    m_headerHeight = m_headerMetrics.height() + 2 * m_padding;
    m_footHeight = m_footMetrics.height() + 2 * m_padding;
    m_widestCharacter = m_bodyMetrics.maxWidth();

    qreal left = 0;
    for (const int column : m_engine.visibleColumns()) {
        const qreal width
            = std::max(m_engine.column(column).width, narrowestColumn) * dpi / screenDpi;
        m_columns.push_back({column, left, width, isNumeric(m_engine.fieldType(column)),
                             m_engine.isShownOutOfOrder(column)});
        m_texts.emplace_back(m_engine, column, GridEngine::TextUse::Shown);
        left += width;
    }
    m_tableWidth = left;
    const qreal pageWidth = device.width();
    m_scale = m_tableWidth > pageWidth ? pageWidth / m_tableWidth : 1.0;
    m_width = pageWidth / m_scale;
    m_height = device.height() / m_scale;

    m_headingHeight = m_titleMetrics.height() + m_padding;
    if (!m_document.m_heading.subtitle.isEmpty())
        m_headingHeight += m_subtitleMetrics.height() + m_padding;
    m_headingHeight += m_document.m_notes.size() * (m_noteMetrics.height() + m_padding);
    m_headingHeight += m_line / 2;

    int footerLines = 1;
    for (const Column &column : m_columns)
        footerLines = std::max(footerLines, linesOf(m_engine.footerText(column.engineColumn)));
    m_footerHeight = footerLines * m_boldMetrics.height() + m_padding * 2;
    plan();
}

qreal GridPrintDocument::Pages::lineHeight(const DisplayRow &line) const {
    if (line.kind != DisplayRow::Kind::GroupFooter)
        return m_line;
    int lines = 1;
    for (const Column &column : m_columns)
        lines = std::max(lines, linesOf(m_engine.groupFooterText(line.group, column.engineColumn)));
    return lines * m_bodyMetrics.height() + m_padding;
}

void GridPrintDocument::Pages::plan() {
    const std::vector<DisplayRow> &lines = m_document.m_lines;
    const qreal body = m_height - m_footHeight - m_headerHeight;
    Page page;
    qreal room = body - m_headingHeight;
    qreal used = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const qreal height = lineHeight(lines[index]);
        // A page holds at least one line, however tall.
        if (used + height > room && index > page.first) {
            page.end = index;
            m_pages.push_back(page);
            page = Page{index, index, false};
            room = body;
            used = 0;
        }
        used += height;
    }
    page.end = lines.size();
    if (m_document.m_footer) {
        if (used + m_footerHeight > room && page.end > page.first) {
            m_pages.push_back(page);
            page = Page{lines.size(), lines.size(), false};
        }
        page.footer = true;
    }
    m_pages.push_back(page);
}

bool GridPrintDocument::Pages::paint(QPagedPaintDevice &device, std::size_t first, std::size_t end,
                                     const std::function<bool()> &lineDone) {
    QPainter painter;
    if (!painter.begin(&device))
        throw ExportError("Cannot print: the printer or file refused to start.");
    for (std::size_t index = first; index < std::min(end, m_pages.size()); ++index) {
        if (index > first)
            device.newPage();
        if (!paintPage(painter, index, lineDone)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool GridPrintDocument::Pages::paintPage(QPainter &painter, std::size_t index,
                                         const std::function<bool()> &lineDone) {
    bool proceed = true;
    const Page &page = m_pages[index];
    painter.save();
    painter.scale(m_scale, m_scale);
    qreal top = 0;
    if (index == 0)
        paintHeading(painter, top);
    const qreal tableTop = top;
    const std::vector<DisplayRow> &lines = m_document.m_lines;
    qreal bottom = tableTop + m_headerHeight;
    for (std::size_t line = page.first; line < page.end; ++line)
        bottom += lineHeight(lines[line]);
    if (page.footer)
        bottom += m_footerHeight;
    paintHeaders(painter, top);
    top += m_headerHeight;
    // The columns' rules first, once a page: a group's header line is painted over them.
    painter.setPen(QPen(ruleColour, 0));
    for (const Column &column : m_columns)
        painter.drawLine(QPointF(column.left, tableTop), QPointF(column.left, bottom));
    for (std::size_t line = page.first; line < page.end; ++line) {
        const DisplayRow &row = lines[line];
        const qreal height = lineHeight(row);
        switch (row.kind) {
        case DisplayRow::Kind::Data:
            paintDataRow(painter, row, top);
            break;
        case DisplayRow::Kind::GroupHeader:
            paintGroupHeader(painter, row, top);
            break;
        case DisplayRow::Kind::GroupFooter:
            paintSummaries(painter, top, height, m_body, m_bodyMetrics,
                           [&](int column) { return m_engine.groupFooterText(row.group, column); });
            break;
        }
        top += height;
        proceed = lineDone() && proceed;
    }
    if (page.footer) {
        painter.setPen(QPen(ruleColour, 0));
        painter.drawLine(QPointF(0, top), QPointF(m_tableWidth, top));
        paintSummaries(painter, top, m_footerHeight, m_bold, m_boldMetrics,
                       [&](int column) { return m_engine.footerText(column); });
    }
    painter.setPen(QPen(ruleColour, 0));
    painter.drawLine(QPointF(0, tableTop), QPointF(0, bottom));
    painter.drawLine(QPointF(m_tableWidth, tableTop), QPointF(m_tableWidth, bottom));
    painter.drawLine(QPointF(0, bottom), QPointF(m_tableWidth, bottom));
    paintFoot(painter, index);
    painter.restore();
    return proceed;
}

void GridPrintDocument::Pages::paintHeading(QPainter &painter, qreal &top) const {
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
    top += m_line / 2;
}

void GridPrintDocument::Pages::paintHeaders(QPainter &painter, qreal top) const {
    painter.fillRect(QRectF(0, top, m_tableWidth, m_headerHeight), headerFill);
    painter.setPen(QPen(ruleColour, 0));
    painter.drawLine(QPointF(0, top), QPointF(m_tableWidth, top));
    painter.drawLine(QPointF(0, top + m_headerHeight), QPointF(m_tableWidth, top + m_headerHeight));
    painter.setPen(Qt::black);
    const qreal baseline = top + m_padding + m_headerMetrics.ascent();
    for (const Column &column : m_columns) {
        painter.setFont(column.outOfOrder ? m_italicHeader : m_header);
        paintText(painter, m_headerMetrics, m_engine.column(column.engineColumn).headerText(),
                  column.left, column.width, baseline, false);
    }
}

void GridPrintDocument::Pages::paintDataRow(QPainter &painter, const DisplayRow &line, qreal top) {
    painter.setFont(m_body);
    painter.setPen(Qt::black);
    const qreal baseline = top + m_padding / 2 + m_bodyMetrics.ascent();
    const std::size_t row = std::size_t(line.dataRow);
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        CellTexts &texts = m_texts[index];
        if (texts.isNull(row))
            continue;
        const Column &column = m_columns[index];
        const std::string_view bytes = texts.text(row);
        if (bytes.empty())
            continue;
        const qreal indent = index == 0 ? line.level * m_indent : 0;
        paintText(painter, m_bodyMetrics, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())),
                  column.left + indent, column.width - indent, baseline, column.alignRight);
    }
}

void GridPrintDocument::Pages::paintGroupHeader(QPainter &painter, const DisplayRow &line,
                                                qreal top) const {
    painter.fillRect(QRectF(0, top, m_tableWidth, m_line), groupFill);
    painter.setFont(m_bold);
    painter.setPen(Qt::black);
    const qreal indent = line.level * m_indent;
    paintText(painter, m_boldMetrics, m_engine.groupText(line.group), indent, m_tableWidth - indent,
              top + m_padding / 2 + m_boldMetrics.ascent(), false);
}

void GridPrintDocument::Pages::paintSummaries(QPainter &painter, qreal top, qreal height,
                                              const QFont &font, const QFontMetricsF &metrics,
                                              const std::function<QString(int)> &textOf) const {
    painter.setPen(QPen(groupFooterRule, 0));
    painter.drawLine(QPointF(0, top), QPointF(m_tableWidth, top));
    painter.drawLine(QPointF(0, top + height), QPointF(m_tableWidth, top + height));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const Column &column : m_columns) {
        const QString text = textOf(column.engineColumn);
        if (text.isEmpty())
            continue;
        qreal baseline = top + m_padding / 2 + metrics.ascent();
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            paintText(painter, metrics, line, column.left, column.width, baseline, true);
            baseline += metrics.height();
        }
    }
}

void GridPrintDocument::Pages::paintFoot(QPainter &painter, std::size_t index) const {
    const qreal top = m_height - m_footHeight;
    painter.setPen(QPen(ruleColour, 0));
    painter.drawLine(QPointF(0, top), QPointF(m_width, top));
    painter.setPen(Qt::black);
    painter.setFont(m_foot);
    const qreal baseline = top + m_padding + m_footMetrics.ascent();
    const QDateTime &printed = m_document.m_heading.printedAt;
    painter.drawText(QPointF(0, baseline),
                     printed.date().toString(m_engine.formatter().dateFormat())
                         + printed.time().toString(QStringLiteral(" HH:mm")));
    const QString number = QStringLiteral("%1 / %2").arg(index + 1).arg(m_pages.size());
    painter.drawText(QPointF(m_width - m_footMetrics.horizontalAdvance(number), baseline), number);
}

void GridPrintDocument::Pages::paintText(QPainter &painter, const QFontMetricsF &metrics,
                                         const QString &text, qreal left, qreal width,
                                         qreal baseline, bool alignRight) const {
    const qreal room = width - 2 * m_padding;
    if (room <= 0)
        return;
    // Most cells are far narrower than their column: those are not measured unless aligned
    // right.
    if (!alignRight && text.size() * m_widestCharacter <= room) {
        painter.drawText(QPointF(left + m_padding, baseline), text);
        return;
    }
    qreal advance = metrics.horizontalAdvance(text);
    QString shown = text;
    if (advance > room) {
        shown = metrics.elidedText(text, Qt::ElideRight, room);
        advance = metrics.horizontalAdvance(shown);
    }
    const qreal x = alignRight ? left + width - m_padding - advance : left + m_padding;
    painter.drawText(QPointF(x, baseline), shown);
}

GridPrintDocument::GridPrintDocument(const GridEngine &engine, PrintHeading heading)
    : m_engine(engine)
    , m_heading(std::move(heading)) {
    for (const int column : engine.visibleColumns()) {
        if (!engine.isShownOutOfOrder(column))
            continue;
        const QString note = engine.orderNote(column);
        if (!m_notes.contains(note))
            m_notes.append(note);
    }
    const ExpandedLines lines(engine);
    m_footer = lines.hasFooter();
    m_lines.reserve(lines.lineCount());
    lines.forEach([this](const DisplayRow &line) {
        m_lines.push_back(line);
        return true;
    });
}

bool GridPrintDocument::print(QPagedPaintDevice &device, ExportProgress *progress) const {
    ProgressTicker ticker(progress, m_lines.size());
    if (!ticker.start())
        return false;
    Pages pages(*this, device);
    std::size_t painted = 0;
    return pages.paint(device, 0, std::size_t(pages.count()), [&] {
        return ticker.tick(++painted);
    }) && ticker.finish();
}

bool GridPrintDocument::printPages(QPagedPaintDevice &device, int first, int end,
                                   const std::function<bool()> &lineDone) const {
    Pages pages(*this, device);
    return pages.paint(device, std::size_t(first), std::size_t(end), lineDone);
}

int GridPrintDocument::pageCount(const QPagedPaintDevice &device) const {
    return Pages(*this, device).count();
}

} // namespace toolkit::grid
