#pragma once

#include <grid/style/GridStyleSheet.h>

#include <QColor>
#include <QFont>
#include <QPalette>

#include <array>

namespace toolkit {

// The colours and fonts with which a grid draws each of its elements: what a style sheet sets,
// and for the rest the grid's defaults taken from the widget's palette and font. Element styles
// inherit as users of style sheets expect: even and odd rows and the preview from the content,
// the summaries of group rows from the group, the indicator from the header.
class GridAppearance {
public:
    GridAppearance();
    GridAppearance(const QPalette &palette, const QFont &font);

    // Resolves the sheet over the defaults of `palette` and `font`.
    void apply(const GridStyleSheet *sheet);
    const GridStyleSheet *sheet() const { return m_sheet; }

    QColor background(GridElement element) const { return at(element).background; }
    QColor textColor(GridElement element) const { return at(element).textColor; }
    QFont font(GridElement element) const { return at(element).font; }
    // Content of the data row shown `displayRow`-th: even rows from 0.
    GridElement contentElement(qsizetype displayRow) const {
        return displayRow % 2 == 0 ? GridElement::ContentEven : GridElement::ContentOdd;
    }

private:
    struct Resolved {
        QColor background;
        QColor textColor;
        QFont font;
    };
    const Resolved &at(GridElement element) const {
        return m_resolved[static_cast<std::size_t>(element)];
    }
    Resolved defaults(GridElement element) const;

    QPalette m_palette;
    QFont m_font;
    const GridStyleSheet *m_sheet = nullptr;
    std::array<Resolved, static_cast<std::size_t>(GridElement::Selection) + 1> m_resolved;
};

} // namespace toolkit
