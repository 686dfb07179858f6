#include <grid/view/GridAppearance.h>

#include <gtest/gtest.h>

using toolkit::GridAppearance;
using toolkit::GridElement;
using toolkit::GridStyle;
using toolkit::GridStyleSheet;

TEST(GridAppearance, ElementsInheritWhatTheSheetLeavesOpen) {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPixelSize(12);
    QFont content = base;
    content.setPixelSize(13);
    GridStyleSheet sheet{QStringLiteral("test"), {}};
    sheet.styles[GridElement::Content]
        = GridStyle{"content", QColor("#D9EAF7"), QColor("#FF0000"), content};
    sheet.styles[GridElement::ContentOdd]
        = GridStyle{"odd", QColor("#E7E7D1"), std::nullopt, std::nullopt};
    sheet.styles[GridElement::Header]
        = GridStyle{"header", QColor("#FFFFFF"), std::nullopt, std::nullopt};
    GridAppearance appearance(palette, base);
    appearance.apply(&sheet);

    // Even rows take everything from the content; odd rows only their own background.
    EXPECT_EQ(appearance.background(GridElement::ContentEven), QColor("#D9EAF7"));
    EXPECT_EQ(appearance.background(GridElement::ContentOdd), QColor("#E7E7D1"));
    EXPECT_EQ(appearance.textColor(GridElement::ContentOdd), QColor("#FF0000"));
    EXPECT_EQ(appearance.font(GridElement::ContentOdd).pixelSize(), 13);
    // The indicator has no style of its own: it looks like the header.
    EXPECT_EQ(appearance.background(GridElement::Indicator), QColor("#FFFFFF"));
    // An element the sheet does not name keeps the grid's default.
    EXPECT_EQ(appearance.background(GridElement::Background), QColor(Qt::white));
    EXPECT_EQ(appearance.contentElement(0), GridElement::ContentEven);
    EXPECT_EQ(appearance.contentElement(1), GridElement::ContentOdd);

    appearance.apply(nullptr);
    EXPECT_EQ(appearance.background(GridElement::ContentOdd), QColor(Qt::white));
    EXPECT_EQ(appearance.font(GridElement::Content).pixelSize(), 12);
}
