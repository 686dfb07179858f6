#pragma once

#include <dataset/ColumnType.h>
#include <dataset/DataSet.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace benchdata {

// Generated rows shaped like the postings of an accounting analysis: 44 columns, of which 34
// text columns (3 to 60 characters, about a fifth of them null, with Romanian diacritics and
// the repetition of real ledgers: a few values in the code columns, many thousands in the
// explanations and document numbers), 3 dates, 1 integer, 4 doubles (amounts in cents) and 2
// booleans. The same seed gives the same rows, so the grid and the Qt model it is compared
// with load identical data.
//
//     benchdata::PostingsGenerator generator;
//     toolkit::DataSet data = generator.dataSet(1'000'000);
// or, to feed another container, row by row:
//     benchdata::PostingsGenerator::Row row;
//     for (std::size_t i = 0; i < count; ++i) { generator.fill(i, row); ... row.cells[c] ... }
class PostingsGenerator {
public:
    struct Field {
        std::string name;
        toolkit::ColumnType type;
    };
    struct Cell {
        bool null = false;
        std::string_view text;    // Text
        std::int64_t integer = 0; // Integer, Date (Julian day), Boolean (0/1)
        double real = 0;          // Double
    };
    struct Row {
        std::vector<Cell> cells;
    };

    explicit PostingsGenerator(std::uint64_t seed = 20250305);

    const std::vector<Field> &fields() const { return m_fields; }
    int fieldIndex(std::string_view name) const;
    // Row `index` of the sequence; the same index always gives the same values.
    void fill(std::size_t index, Row &row) const;
    // A data set of the first `rows` rows.
    toolkit::DataSet dataSet(std::size_t rows) const;
    // Bytes of the same rows as CSV text (header line, comma separated, text quoted only when
    // it must be, nulls empty, dates as YYYY-MM-DD, numbers as their shortest text, booleans
    // t/f, "\n" line ends), as a database writes them.
    static std::size_t csvBytes(const toolkit::DataSet &data);

private:
    struct TextPool {
        std::vector<std::string> values;
        double nullShare = 0;
        double skew = 1; // > 1 favours the first values of the pool, as real ledgers do
    };

    std::uint64_t m_seed;
    std::vector<Field> m_fields;
    std::vector<TextPool> m_pools; // per field; empty for other types
};

} // namespace benchdata
