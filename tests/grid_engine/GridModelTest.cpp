/*
 * Drives a GridEngine over a small in-memory table and checks what GridModel shows of it through
 * Qt's model interface. Changes reach the model from two sides: from the engine (sorting, filters,
 * groups, columns) and from the table (edits, posted, added and removed rows). During every test a
 * QAbstractItemModelTester watches the model's signals and indexes, and its warnings count as
 * failures.
 */
#include "GridTestData.h"

#include <dataset/MemoryTable.h>
#include <grid/model/GridModel.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace toolkit;
using namespace toolkit::grid;

namespace {

// QAbstractItemModelTester reports through qWarning; every warning fails the test.
class WarningsFail {
public:
    // The handler is global to the process, so the previous one is kept and put back by the
    // destructor.
    WarningsFail() { m_previous = qInstallMessageHandler(&WarningsFail::handle); }
    ~WarningsFail() { qInstallMessageHandler(m_previous); }

private:
    // Static because Qt takes a plain function pointer here. ADD_FAILURE marks the test as failed
    // without stopping it.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            ADD_FAILURE() << "Qt warning: " << message.toStdString();
    }
    QtMessageHandler m_previous = nullptr;
};

// Holds four rows, two of them with account 401 so that grouping yields a group of more than one
// row, and one with a null boolean for the third check state. SetUp runs after the members are
// built, so the tester already watches while the source and the columns arrive.
class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_table.addField("conts", ColumnType::Text);
        m_table.addField("valoare", ColumnType::Double);
        m_table.addField("inactiv", ColumnType::Boolean);
        m_table.load({{"401", 10.0, false},
                      {"411", 20.0, true},
                      {"401", 30.0, QVariant()},
                      {"5121", -5.0, false}});
        m_engine.setDataSource(&m_table);
        m_engine.createDefaultColumns();
    }

    // The order of the members matters: the handler is installed before the tester can warn and
    // removed last, and the table, engine and model each outlive the member that points to them.
    WarningsFail m_warningsFail;
    MemoryTable m_table;
    GridEngine m_engine{gridtest::romanian()};
    GridModel m_model{&m_engine};
    QAbstractItemModelTester m_tester{&m_model,
                                      QAbstractItemModelTester::FailureReportingMode::Warning};
};

} // namespace

TEST_F(GridModelTest, StaysConsistentThroughEveryKindOfRecomputation) {
    // Persistent indexes must follow their row as lines move, which holds only if the model
    // updates them with each change of layout. This one stays on the row with 20.
    QPersistentModelIndex row411 = m_model.index(1, 1);
    ASSERT_EQ(row411.data().toString(), "20");

    m_engine.sortBy(1, Qt::DescendingOrder);
    EXPECT_EQ(row411.row(), 1); // 30, 20, 10, -5
    EXPECT_EQ(row411.column(), 1);
    m_engine.setFilterText(0, "4");
    m_engine.setFilterText(1, "<25");
    EXPECT_EQ(row411.row(), 0);
    m_engine.setFilterText(1, "");
    m_engine.setGroupColumns({0});
    EXPECT_FALSE(row411.isValid()); // inside a collapsed group
    m_engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00;-,0.00"}});
    m_engine.setFooterSummaries({{SummaryKind::Count, "conts", {}, {}}});
    QPersistentModelIndex group401 = m_model.index(0, 0);
    m_engine.expandAll();
    EXPECT_EQ(group401.row(), 0);
    EXPECT_EQ(m_model.rowCount(), 7); // 401: header, 30, 10, footer; 411: header, 20, footer
    // Group 1 is 411. Ungrouping below brings all four rows back, whatever was expanded.
    m_engine.toggleGroup(1);
    m_engine.setColumnVisible(2, false);
    m_engine.moveColumn(1, 0);
    m_engine.setColumnCaption(0, "Cont");
    m_engine.removeColumn(2);
    m_engine.clearFilter();
    m_engine.setGroupColumns({});
    m_engine.clearSort();
    EXPECT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(m_model.columnCount(), 2);
    // Column 0 was moved behind column 1, so its caption is found in section 1: the model numbers
    // its sections by display order.
    EXPECT_EQ(m_model.headerData(1, Qt::Horizontal).toString(), "Cont");
}

TEST_F(GridModelTest, RolesOfDataGroupAndFooterLines) {
    m_engine.setGroupColumns({0});
    m_engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00;-,0.00"}});
    m_engine.setGroupExpanded(0, true);
    // 401 (expanded): header, rows 0 and 2, footer; 411 and 5121 collapsed: header, footer.
    ASSERT_EQ(m_model.rowCount(), 8);
    auto kind = [&](int row) {
        return DisplayRow::Kind(m_model.index(row, 0).data(GridModel::RowKindRole).toInt());
    };
    EXPECT_EQ(kind(0), DisplayRow::Kind::GroupHeader);
    EXPECT_EQ(m_model.index(0, 0).data().toString(), "conts : 401 (2)   valoare: 40,00");
    EXPECT_TRUE(m_model.index(0, 0).data(GridModel::ExpandedRole).toBool());
    EXPECT_EQ(m_model.index(0, 0).data(GridModel::GroupRowCountRole).toLongLong(), 2);
    // The header's text sits in its first cell only; the others stay empty.
    EXPECT_EQ(m_model.index(0, 1).data().toString(), QString());
    EXPECT_EQ(kind(1), DisplayRow::Kind::Data);
    EXPECT_EQ(m_model.index(1, 0).data(GridModel::GroupLevelRole).toInt(), 1);
    EXPECT_EQ(m_model.index(2, 0).data(GridModel::DataRowRole).toLongLong(), 2);
    EXPECT_EQ(m_model.index(2, 2).data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_TRUE(m_model.index(2, 2).data(GridModel::IsNullRole).toBool());
    EXPECT_EQ(m_model.index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m_model.index(1, 1).data(Qt::EditRole).toDouble(), 10.0);
    EXPECT_EQ(m_model.index(1, 1).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(kind(3), DisplayRow::Kind::GroupFooter);
    EXPECT_EQ(m_model.index(3, 1).data().toString(), "40,00");
    EXPECT_EQ(m_model.index(5, 1).data().toString(), "20,00"); // collapsed 411 still sums
    EXPECT_EQ(m_model.index(0, 0).data(GridModel::DataRowRole).toLongLong(), -1);

    m_engine.sortBy(1, Qt::DescendingOrder);
    EXPECT_EQ(m_model.headerData(1, Qt::Horizontal, Qt::InitialSortOrderRole).toInt(),
              int(Qt::DescendingOrder));
    // The position among the sort keys counts from 0; an unsorted column has no sort order at all.
    EXPECT_EQ(m_model.headerData(1, Qt::Horizontal, GridModel::SortIndexRole).toInt(), 0);
    EXPECT_FALSE(m_model.headerData(0, Qt::Horizontal, Qt::InitialSortOrderRole).isValid());
}

TEST_F(GridModelTest, EditsGoThroughTheDataSourceAndItsHooks) {
    EXPECT_FALSE(m_model.flags(m_model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m_model.setData(m_model.index(0, 1), 11.0));
    m_engine.setColumnEditable(1, true);
    m_engine.setColumnEditable(2, true);
    ASSERT_TRUE(m_model.flags(m_model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m_model.flags(m_model.index(0, 2)) & Qt::ItemIsUserCheckable);

    m_engine.sortBy(1, Qt::AscendingOrder); // -5, 10, 20, 30
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(m_model.setData(m_model.index(3, 1), 1.5));
    EXPECT_EQ(m_table.currentRow(), 2);
    EXPECT_EQ(m_table.state(), DataSource::State::Edit);
    EXPECT_EQ(m_model.index(3, 1).data().toString(), "1,5"); // keeps its line while edited
    EXPECT_GE(changed.count(), 1);
    ASSERT_TRUE(m_model.setData(m_model.index(3, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m_table.data().value(2, 2).toBool(), true);

    // Posting puts the row where it belongs now.
    m_table.post();
    // Sorted again, the amounts are -5, 1.5, 10, 20.
    EXPECT_EQ(m_model.index(1, 1).data().toString(), "1,5");
    EXPECT_EQ(m_model.index(1, 0).data(GridModel::DataRowRole).toLongLong(), 2);

    // A hook that refuses: the edit of another row posts the pending one first, which fails.
    m_table.beforePost = [] {
        throw std::runtime_error("Nu puteti modifica");
    };
    // Nothing is pending at this point, so the edit starts without calling the hook; the -6 stays
    // unposted on data row 3.
    ASSERT_TRUE(m_model.setData(m_model.index(0, 1), -6.0));
    QSignalSpy failed(&m_model, &GridModel::editFailed);
    // The exception does not leave setData: it returns false, its message goes out with
    // editFailed, and the target row keeps its 20.
    EXPECT_FALSE(m_model.setData(m_model.index(3, 1), 99.0));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "Nu puteti modifica");
    EXPECT_EQ(m_table.data().value(1, 1).toDouble(), 20.0);
    m_table.cancel();
    EXPECT_EQ(m_model.index(0, 1).data().toString(), "-5");
}

TEST_F(GridModelTest, InsertedAndRemovedRowsOfTheSource) {
    m_engine.setFilterText(0, "4");
    ASSERT_EQ(m_model.rowCount(), 3);
    m_table.append();
    // The new row shows while it is filled in, although it does not pass the filter.
    EXPECT_EQ(m_model.rowCount(), 4);
    // "4111" contains the "4" of the filter, so the row stays after posting.
    m_table.setFieldValue("conts", "4111");
    m_table.post();
    EXPECT_EQ(m_model.rowCount(), 4);
    m_table.setCurrentRow(0);
    m_table.remove();
    EXPECT_EQ(m_model.rowCount(), 3);
    // The filter outlives the reload, and "401" passes it.
    m_table.load({{"401", 1.0, true}});
    EXPECT_EQ(m_model.rowCount(), 1);
    EXPECT_EQ(m_model.index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The selection covers a text, a number and a boolean; only the number is counted and summed.
    const auto totals
        = m_model.selectionTotals(QItemSelection(m_model.index(0, 0), m_model.index(0, 2)));
    EXPECT_EQ(totals.count, 1);
    EXPECT_EQ(totals.sum, 1.0);
}
