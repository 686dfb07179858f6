#include <grid/engine/GridEngine.h>
#include <grid/io/LayoutError.h>
#include <grid/io/LayoutStorage.h>

#include <dataset/DataSet.h>

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The layout reader on arbitrary bytes: it either restores a layout into a view or throws
// LayoutError and leaves the view as it was. Anything else (a crash, a sanitizer report,
// another exception, a half-applied layout) is a finding.
namespace {

using namespace toolkit;
using namespace toolkit::grid;

const QString viewName = QStringLiteral("cxGrid1DBTableView1");

DataSet &data() {
    static DataSet set = [] {
        DataSet result;
        result.addColumn("conts", ColumnType::Text);
        result.addColumn("valoare", ColumnType::Double);
        result.addColumn("data_doc", ColumnType::Date);
        for (int row = 0; row < 4; ++row) {
            result.column(0).appendText(row % 2 ? "401" : "5121");
            result.column(1).appendDouble(row * 1.5);
            result.column(2).appendInteger(2460000 + row);
            result.finishRow();
        }
        return result;
    }();
    return set;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    GridEngine engine;
    engine.setDataSet(&data());
    engine.createDefaultColumns();
    const GridLayoutState before = engine.layoutState();
    try {
        layout_storage::restore(engine, text, viewName, LayoutStorageOptions::all());
        // What was accepted writes back to the same state.
        const GridLayoutState restored = engine.layoutState();
        const auto again = layout_storage::read(
            layout_storage::write(restored, viewName, LayoutStorageOptions::all()), viewName,
            LayoutStorageOptions::all());
        if (!again || again->state.columns != restored.columns)
            std::abort();
    } catch (const LayoutError &) {
        if (engine.layoutState() != before)
            std::abort();
    }
    return 0;
}
