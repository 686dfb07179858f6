/*
 * Builds two grid style sheets as plain values, each a list pairing a grid element with a named
 * style. Small helpers make the fonts, colours and styles, and an attribute passed as none is left
 * unset in the style. Colours are fixed hex values except for one text colour, which is read from
 * the palette while the sheet is built. Nothing is cached here: each call makes a new sheet.
 */
#include "JyrStyleSheets.h"

#include <QGuiApplication>
#include <QPalette>

using toolkit::GridElement;
using toolkit::GridStyle;
using toolkit::GridStyleSheet;

namespace {

// Sizes are character heights in pixels at 96 dots per inch (11 px is 8 pt, 13 px is 10 pt).
QFont font(const char *family, int pixels, bool bold = false) {
    // A size in pixels keeps the text height independent of the screen's reported resolution,
    // which a size in points would follow.
    QFont result(QString::fromLatin1(family));
    result.setPixelSize(pixels);
    result.setBold(bold);
    return result;
}

// Expects "#RRGGBB". The optional return type lets the result stand beside none in the style
// calls.
std::optional<QColor> rgb(const char *hex) {
    return QColor(QString::fromLatin1(hex));
}

// The system's window-text colour, as the palette tells it when the sheet is made.
std::optional<QColor> windowText() {
    // The palette belongs to QGuiApplication, so the cast checks that one exists; with a plain
    // QCoreApplication, or no application object, the colour is black. A palette change after the
    // sheet is made does not reach the colour already stored.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::WindowText);
    return QColor(Qt::black);
}

// Marks an attribute that a style does not set, which differs from setting it to black or to a
// default font.
constexpr std::nullopt_t none = std::nullopt;

// Inside this function the parameter font hides the helper of the same name. It is taken by value,
// so the move spares a second copy.
GridStyle style(const char *name, std::optional<QColor> background, std::optional<QColor> text,
                std::optional<QFont> font) {
    return GridStyle{QString::fromLatin1(name), background, text, std::move(font)};
}

} // namespace

// Content, ContentEven and ContentOdd share one background and text colour here, so the sheet asks
// for no striping; to get stripes, change the even and odd entries. Only Content names the regular
// font, while Footer, Header and Preview name the bold one.
GridStyleSheet gridTableViewStyleSheetDevExpress() {
    const QFont regular = font("MS Sans Serif", 11);
    const QFont bold = font("MS Sans Serif", 11, true);
    const auto black = rgb("#000000");
    const auto navy = rgb("#000080");
    GridStyleSheet sheet{QStringLiteral("GridTableViewStyleSheetDevExpress"), {}};
    // The numbers in the style names do not follow the order of the entries: IncSearch carries
    // cxStyle99 between cxStyle93 and cxStyle94. Go by the element when changing an entry.
    sheet.styles = {
        {GridElement::Background, style("cxStyle89", rgb("#A4C4EB"), none, none)},
        {GridElement::Content, style("cxStyle90", rgb("#D9EAF7"), black, regular)},
        {GridElement::ContentEven, style("cxStyle91", rgb("#D9EAF7"), black, none)},
        {GridElement::ContentOdd, style("cxStyle92", rgb("#D9EAF7"), black, none)},
        {GridElement::FilterBox, style("cxStyle93", rgb("#FFFFE1"), black, none)},
        {GridElement::IncSearch, style("cxStyle99", rgb("#FED547"), black, none)},
        {GridElement::Footer, style("cxStyle94", rgb("#FFFFE1"), navy, bold)},
        {GridElement::Group, style("cxStyle95", rgb("#F1EFE2"), none, none)},
        {GridElement::GroupByBox, style("cxStyle96", rgb("#FED547"), black, none)},
        {GridElement::Header, style("cxStyle97", rgb("#FFFFFF"), black, bold)},
        {GridElement::Inactive, style("cxStyle98", rgb("#A4C4EB"), none, none)},
        {GridElement::Indicator, style("cxStyle100", rgb("#A4C4EB"), none, none)},
        {GridElement::Preview, style("cxStyle101", rgb("#FFFFE1"), navy, bold)},
        {GridElement::Selection, style("cxStyle102", rgb("#316AC5"), rgb("#FFFFFF"), none)},
    };
    return sheet;
}

// Unlike the other sheet, this one gives even and odd rows different backgrounds, #D7D6B3 and
// #E7E7D1. Call it once the application object exists if Inactive is to get the system's text
// colour, since windowText is evaluated during the call.
GridStyleSheet standardJyrStyleSheet() {
    const QFont small = font("Tahoma", 11);
    const QFont smallBold = font("Tahoma", 11, true);
    const QFont large = font("Tahoma", 13);
    const auto black = rgb("#000000");
    const auto navy = rgb("#000080");
    // A text colour of clDefault is the element's own: left unset.
    GridStyleSheet sheet{QStringLiteral("StandardJYR"), {}};
    // Several entries, such as GroupSummary and Indicator, set a font and leave both colours
    // unset. Content asks for red text, whereas the even and odd entries ask for black.
    sheet.styles = {
        {GridElement::Background, style("cxStyle1", rgb("#FFFFEA"), none, none)},
        {GridElement::Content, style("cxStyle2", rgb("#D9EAF7"), rgb("#FF0000"), large)},
        {GridElement::ContentEven, style("cxStyle3", rgb("#D7D6B3"), black, large)},
        {GridElement::ContentOdd, style("cxStyle4", rgb("#E7E7D1"), black, large)},
        {GridElement::FilterBox, style("cxStyle5", rgb("#999A85"), black, small)},
        {GridElement::IncSearch, style("cxStyle11", rgb("#E0D9A7"), black, small)},
        {GridElement::FilterRowInfoText, style("cxStyle136", none, none, small)},
        {GridElement::Footer, style("cxStyle6", rgb("#D7D6B3"), navy, small)},
        {GridElement::Group, style("cxStyle7", rgb("#D7D6B3"), none, smallBold)},
        {GridElement::GroupByBox, style("cxStyle8", rgb("#E0D9A7"), black, smallBold)},
        {GridElement::GroupFooterSortedSummary, style("cxStyle137", none, none, smallBold)},
        {GridElement::GroupSortedSummary, style("cxStyle138", none, none, smallBold)},
        {GridElement::GroupSummary, style("cxStyle139", none, none, smallBold)},
        {GridElement::Header, style("cxStyle9", rgb("#FFFFFF"), black, smallBold)},
        {GridElement::Inactive, style("cxStyle10", rgb("#94B1AB"), windowText(), large)},
        {GridElement::Indicator, style("cxStyle12", none, none, small)},
        {GridElement::NewItemRowInfoText, style("cxStyle140", none, none, small)},
        {GridElement::Preview, style("cxStyle13", rgb("#FFFFE1"), navy, small)},
        {GridElement::Selection,
         style("cxStyle14", rgb("#C0C0C0"), black, font("Arial Unicode MS", 13))},
    };
    return sheet;
}
