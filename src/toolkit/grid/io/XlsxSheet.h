#pragma once

#include "SharedStrings.h"
#include "SheetXml.h"

#include <dataset/ColumnType.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace toolkit {
class Column;
}

namespace toolkit::grid {

class GridEngine;

// The worksheet of a grid export cut into slices of a few thousand lines, each of which a
// worker thread can render on its own: the lines that need the grid (the header, group headers
// and footers, the footer) are rendered here, in order, with their texts in the shared strings;
// runs of data rows are kept as row numbers and rendered by renderSlice from the data set's
// columns alone, which nothing changes meanwhile.
class XlsxSheet {
public:
    // `strings` receives the texts of the exported rows (only those) and of the grid's lines.
    XlsxSheet(const GridEngine &engine, xlsx::SharedStrings &strings);

    std::size_t sliceCount() const { return m_slices.size(); }
    // Lines of the grid (group lines and data rows) in slice `index`.
    std::size_t sliceLines(std::size_t index) const { return m_slices[index].lines; }
    // What the worksheet's XML takes at most.
    std::uint64_t sizeBound() const;
    // Safe to call for several slices at once.
    void renderSlice(std::size_t index, std::string &out) const;

private:
    static constexpr std::size_t linesPerSlice = 2048;

    struct Segment {
        std::string xml; // rendered already, when `rows` is null
        const std::uint32_t *rows = nullptr;
        std::size_t count = 0;
        std::uint32_t firstSheetRow = 0;
        int level = 0;
    };
    struct Slice {
        std::vector<Segment> segments;
        std::size_t lines = 0;
    };
    struct DataColumn {
        const Column *field = nullptr;
        ColumnType type = ColumnType::Text;
        std::vector<std::uint32_t> stringIndexes; // of a text column, by dictionary code
        std::uint32_t binaryIndex = 0;            // of the text a bytes value shows
    };

    void collectStrings(std::span<const std::uint32_t> rows);
    std::string &renderedText();
    void addLines(std::size_t count);
    void addDataRun(const std::uint32_t *rows, std::size_t count, int level);
    void renderDataRows(const Segment &segment, std::string &out) const;

    xlsx::SharedStrings &m_strings;
    std::vector<DataColumn> m_columns;
    std::vector<Slice> m_slices;
    std::uint32_t m_sheetRow = 0;
};

} // namespace toolkit::grid
