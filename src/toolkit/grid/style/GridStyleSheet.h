#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <map>
#include <optional>

namespace toolkit {

// The elements of a grid view that a style sheet can style.
enum class GridElement {
    Background,
    Content,
    ContentEven,
    ContentOdd,
    FilterBox,
    IncSearch,
    FilterRowInfoText,
    Footer,
    Group,
    GroupByBox,
    GroupFooterSortedSummary,
    GroupSortedSummary,
    GroupSummary,
    Header,
    Inactive,
    Indicator,
    NewItemRowInfoText,
    Preview,
    Selection,
};

// One style: each part that is not set is left to the grid's default.
struct GridStyle {
    QString name;
    std::optional<QColor> background;
    std::optional<QColor> textColor;
    std::optional<QFont> font;
};

// A named set of styles, one per element it names.
struct GridStyleSheet {
    QString name;
    std::map<GridElement, GridStyle> styles;

    const GridStyle *style(GridElement element) const {
        const auto found = styles.find(element);
        return found == styles.end() ? nullptr : &found->second;
    }
};

} // namespace toolkit
