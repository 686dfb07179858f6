/*
 * Works out background, text colour and font for each grid element in layers: first the resolved
 * style of its parent element or, without one, a default from the palette and font, then whatever
 * parts the style sheet sets. apply() does this for all elements in a fixed order and stores the
 * results in m_resolved, where later elements find those of earlier ones. The constructor applies
 * no sheet, so the defaults are in place from the start.
 */
#include "GridAppearance.h"

#include <QApplication>

#include <optional>

namespace toolkit {

namespace {

// The element whose resolved style an element starts from, if any.
std::optional<GridElement> parentOf(GridElement element) {
    // The parents named here have no parent of their own, so inheritance is one level deep.
    switch (element) {
    case GridElement::ContentEven:
    case GridElement::ContentOdd:
    case GridElement::Preview:
        return GridElement::Content;
    case GridElement::GroupSummary:
    case GridElement::GroupSortedSummary:
        return GridElement::Group;
    case GridElement::GroupFooterSortedSummary:
        return GridElement::Footer;
    case GridElement::Indicator:
        return GridElement::Header;
    default:
        return std::nullopt;
    }
}

// The order apply() resolves in. A parent must stand before its children, and Content before
// Inactive, whose default reads it; otherwise they would start from a stale style. A new element
// has to be added here too, or apply() never fills its entry.
constexpr std::array order{
    GridElement::Background,
    GridElement::Content,
    GridElement::ContentEven,
    GridElement::ContentOdd,
    GridElement::Preview,
    GridElement::FilterBox,
    GridElement::IncSearch,
    GridElement::FilterRowInfoText,
    GridElement::Footer,
    GridElement::GroupFooterSortedSummary,
    GridElement::Group,
    GridElement::GroupSummary,
    GridElement::GroupSortedSummary,
    GridElement::GroupByBox,
    GridElement::Header,
    GridElement::Indicator,
    GridElement::NewItemRowInfoText,
    GridElement::Selection,
    GridElement::Inactive,
};

} // namespace

GridAppearance::GridAppearance()
    : GridAppearance(QApplication::palette(), QApplication::font()) {}

GridAppearance::GridAppearance(const QPalette &palette, const QFont &font)
    : m_palette(palette)
    , m_font(font) {
    apply(nullptr);
}

GridAppearance::Resolved GridAppearance::defaults(GridElement element) const {
    const QPalette &p = m_palette;
    QFont bold = m_font;
    bold.setBold(true);
    switch (element) {
    case GridElement::Background:
    case GridElement::Content:
        return {p.color(QPalette::Base), p.color(QPalette::Text), m_font};
    case GridElement::FilterBox:
    case GridElement::GroupByBox:
        return {p.color(QPalette::Window), p.color(QPalette::WindowText), m_font};
    // The text keeps its ordinary colour here, on a highlight made 60% brighter.
    case GridElement::IncSearch:
        return {p.color(QPalette::Highlight).lighter(160), p.color(QPalette::Text), m_font};
    case GridElement::FilterRowInfoText:
    case GridElement::NewItemRowInfoText:
        return {p.color(QPalette::Base), p.color(QPalette::PlaceholderText), m_font};
    case GridElement::Footer:
        return {p.color(QPalette::Button), p.color(QPalette::ButtonText), m_font};
    case GridElement::Group:
        return {p.color(QPalette::AlternateBase), p.color(QPalette::Text), bold};
    case GridElement::Header:
        return {p.color(QPalette::Button), p.color(QPalette::ButtonText), m_font};
    case GridElement::Selection:
        // The Active group is named outright, so the colours do not depend on the palette's
        // current group.
        return {p.color(QPalette::Active, QPalette::Highlight),
                p.color(QPalette::Active, QPalette::HighlightedText), m_font};
    case GridElement::Inactive:
        // Selected rows of a grid without focus keep the content's text on a quieter colour.
        return {p.color(QPalette::Inactive, QPalette::Highlight),
                at(GridElement::Content).textColor, at(GridElement::Content).font};
    default:
        return {p.color(QPalette::Base), p.color(QPalette::Text), m_font};
    }
}

void GridAppearance::apply(const GridStyleSheet *sheet) {
    // Only the pointer is kept, while the styles are copied into m_resolved below: a later change
    // to the sheet shows after another apply().
    m_sheet = sheet;
    for (GridElement element : order) {
        const std::optional<GridElement> parent = parentOf(element);
        // If a sheet sets only a red background for Content and blue text for ContentEven,
        // ContentEven ends up blue on red in Content's font.
        Resolved resolved = parent ? at(*parent) : defaults(element);
        if (const GridStyle *style = sheet != nullptr ? sheet->style(element) : nullptr) {
            if (style->background)
                resolved.background = *style->background;
            if (style->textColor)
                resolved.textColor = *style->textColor;
            if (style->font)
                resolved.font = *style->font;
        }
        // The enum value is the index, so the elements must stay numbered from 0 without gaps.
        m_resolved[static_cast<std::size_t>(element)] = resolved;
    }
}

} // namespace toolkit
