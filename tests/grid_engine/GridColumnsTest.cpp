/*
 * Follows one set of columns through binding, hiding, moving, removing and formatting. Columns
 * keep their own numbers while a separate display order lists them, and binding to a data set maps
 * each column to a field by name.
 */
#include "GridTestData.h"

#include <grid/engine/GridColumns.h>

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;

TEST(GridColumns, DisplayOrderVisibilityAndFieldsFollowEveryChange) {
    const DataSet data = gridtest::makeData(
        {{"conts", ColumnType::Text}, {"valoare", ColumnType::Double}}, {{"401", 1.0}});
    GridColumns columns;
    columns.replace({{"Valoare", {}, 100, true, false, "0.00"},
                     {"lipsa", {}, 100, true, false, {}},
                     {"conts", {}, 100, true, false, {}},
                     {"CONTS", {}, 100, true, false, {}}});
    columns.bind(&data);
    // Names match fields whatever their case, so "Valoare" finds field 1; "lipsa" matches none and
    // gets -1.
    EXPECT_EQ(columns.fieldOfColumn(), (std::vector<int>{1, -1, 0, 0}));
    EXPECT_EQ(columns.indexOf("conts"), 2); // the first bound to it, whatever the case
    EXPECT_EQ(columns.fieldIndex(4), -1);
    EXPECT_EQ(columns.order(), (std::vector<int>{0, 1, 2, 3}));

    // Hiding leaves column 1 in the order but takes it out of the visible list. The first argument
    // of move is a column number, the second a place in the order.
    columns.setVisible(1, false);
    columns.move(3, 0);
    EXPECT_EQ(columns.order(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(columns.visible(), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(columns.visibleColumnOf(1), -1);
    EXPECT_EQ(columns.visibleColumnOf(2), 2);
    columns.move(3, 99); // clamped to the end
    EXPECT_EQ(columns.order(), (std::vector<int>{0, 1, 2, 3}));
    columns.move(7, 0); // not a column: nothing moves
    EXPECT_EQ(columns.order(), (std::vector<int>{0, 1, 2, 3}));

    // Removing a column renumbers the ones after it in the display order.
    columns.move(0, 3);
    // The order is 1, 2, 3, 0 before this; without column 1, the old 2 and 3 become 1 and 2.
    columns.remove(1);
    EXPECT_EQ(columns.order(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(columns.visible(), (std::vector<int>{1, 2, 0}));
    columns.bind(&data);
    EXPECT_EQ(columns.fieldOfColumn(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(columns.format(0).format(1234.5, gridtest::romanian()), "1234,50");
    columns.setFormat(0, "0.0");
    EXPECT_EQ(columns.format(0).format(1234.5, gridtest::romanian()), "1234,5");
    columns.bind(nullptr);
    EXPECT_EQ(columns.fieldOfColumn(), (std::vector<int>{-1, -1, -1}));
}
