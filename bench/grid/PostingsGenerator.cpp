/*
 * Produces synthetic accounting rows that depend on nothing but the seed, the row index and the
 * column, so the same row can be made again at any time and in any order. The constructor fills
 * m_fields and, at the same positions, m_pools with the distinct texts of each text column. fill()
 * then turns one number drawn per cell into a null, a pick from the pool or a computed value, and
 * dataSet() appends such rows to a data set. csvBytes() measures how long a finished data set
 * would be as CSV text.
 */
#include "PostingsGenerator.h"

#include <dataset/CalendarValues.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace benchdata {

using toolkit::ColumnType;

namespace {

// The shifts with xor and the multiplications by odd constants can each be undone, so two
// different inputs never give the same output. Overflow wraps, as unsigned arithmetic is defined
// to do.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// A uniform number in [0, 1) drawn from (seed, row, column).
double uniform(std::uint64_t seed, std::size_t row, std::size_t column) {
    // row * 64 + column is a different number for each cell as long as there are at most 64
    // columns: row 2, column 3 gives 131. The shift leaves 53 bits, as many as a double holds
    // exactly, so the product stays below 1.
    return double(mix(seed ^ mix(row * 64 + column)) >> 11) * 0x1.0p-53;
}

const char *const words[] = {
    "factura", "plată",      "încasare",  "furnizor",   "client",    "marfă",        "servicii",
    "chirie",  "avans",      "transport", "energie",    "salarii",   "reținere",     "impozit",
    "TVA",     "deductibil", "colectat",  "stoc",       "materiale", "producție",    "casă",
    "bancă",   "comision",   "dobândă",   "amortizare", "ajustare",  "regularizare", "diferență",
    "curs",    "valutar",    "decont",    "avizare",    "ștergere",  "țiței",        "București",
    "Iași",    "Timișoara",  "Brașov",    "SRL",        "SA",        "depozit",      "magazin",
    "punct",   "lucru",      "centru",    "cost",       "venit",     "cheltuială",
};
constexpr std::size_t wordCount = sizeof(words) / sizeof(words[0]);

// A text of `minimum` to `maximum` bytes, made of words and a number so that values differ.
std::string makeText(std::uint64_t seed, std::size_t index, int minimum, int maximum, bool code) {
    std::uint64_t state = mix(seed ^ (index * 0x100000001b3ULL));
    // Both ends are included: 3 to 12 gives ten possible lengths. The target is where appending
    // stops, so a text can run past it and is cut at maximum afterwards. max() keeps the divisor
    // above zero.
    const int target
        = minimum + int(mix(state) % std::uint64_t(std::max(1, maximum - minimum + 1)));
    std::string text;
    if (code) {
        // Account-like codes: digits, dots.
        text = std::to_string(100 + index % 900);
        // With target and maximum both 4, index 5 goes from "105" to "105.6" and is cut to "105."
        // below. Being plain ASCII, a code can be cut at any byte.
        while (int(text.size()) < target) {
            text += '.';
            text += std::to_string(index % 97 + 1);
        }
        text.resize(std::size_t(std::min<int>(int(text.size()), maximum)));
        return text;
    }
    // The number comes first so that the texts of one pool differ even when their words are cut
    // off.
    text = std::to_string(index);
    while (int(text.size()) < target) {
        state = mix(state);
        text += ' ';
        text += words[state % wordCount];
    }
    if (int(text.size()) > maximum) {
        text.resize(std::size_t(maximum));
        // Do not leave half a UTF-8 character at the end.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        // Once the continuation bytes are gone, the lead byte goes too. A whole two-byte letter
        // that ends exactly at the cut is dropped as well, so the text may end up to two bytes
        // short of maximum.
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0)
            text.pop_back();
    }
    return text;
}

// nullShare has to stay below 1 because fill() divides by what is left of it, and distinct has to
// be at least 1 so that the pool is not empty.
struct TextColumn {
    const char *name;
    std::size_t distinct;
    int minimum;
    int maximum;
    double nullShare;
    bool code;
};

// The text columns: name, distinct values, length range, share of nulls, code-like.
const TextColumn textColumns[] = {
    {"aplicatie", 8, 3, 12, 0.0, false},
    {"jurnal", 40, 3, 20, 0.0, false},
    {"explicatie", 120000, 10, 60, 0.05, false},
    {"conts", 300, 3, 4, 0.0, true},
    {"conta", 4000, 3, 12, 0.0, true},
    {"conts_coresp", 300, 3, 4, 0.02, true},
    {"conta_coresp", 4000, 3, 12, 0.02, true},
    {"moneda", 5, 3, 3, 0.0, false},
    {"moneda_coresp", 5, 3, 3, 0.02, false},
    {"tip_doc", 30, 3, 7, 0.0, false},
    {"nr_doc", 300000, 3, 12, 0.0, false},
    {"articol", 20000, 4, 40, 0.3, false},
    {"detaliu_articol", 30000, 4, 50, 0.6, false},
    {"partener", 6000, 5, 50, 0.2, false},
    {"imp_taxa", 12, 3, 20, 0.5, false},
    {"activitate", 60, 3, 40, 0.4, false},
    {"lot", 5000, 3, 20, 0.8, false},
    {"magazie_sursa", 20, 3, 5, 0.5, false},
    {"com_int", 3000, 4, 20, 0.4, false},
    {"loc", 200, 3, 30, 0.3, false},
    {"gr_chelt_ven_postc", 50, 3, 30, 0.5, false},
    {"nr_obiect", 2000, 3, 20, 0.7, false},
    {"casa", 10, 3, 30, 0.8, false},
    {"banca_eu", 8, 3, 30, 0.8, false},
    {"cont_banca_eu", 20, 10, 24, 0.8, true},
    {"deb_cred", 2, 5, 6, 0.0, false},
    {"reprezentind", 5000, 5, 60, 0.5, false},
    {"eu_punct_lucru", 30, 3, 30, 0.2, false},
    {"eu_punct_lucru_coresp", 30, 3, 30, 0.3, false},
    {"partener_punct_lucru", 3000, 3, 40, 0.5, false},
    {"eroare1", 10, 5, 40, 0.9, false},
    {"eroare2", 10, 5, 40, 0.95, false},
    {"eroare3", 10, 5, 40, 0.97, false},
    {"eu_punct_lucru_procesare", 30, 3, 30, 0.2, false},
};
// The constructor picks these entries by position, so an added or moved line changes which field
// stands where. With the 10 columns of other types they make 44.
static_assert(sizeof(textColumns) / sizeof(textColumns[0]) == 34);

} // namespace

PostingsGenerator::PostingsGenerator(std::uint64_t seed)
    : m_seed(seed) {
    // Field order as the postings query returns them: the other types stand among the texts.
    auto addText = [&](const TextColumn &column) {
        m_fields.push_back({column.name, ColumnType::Text});
        TextPool pool;
        pool.nullShare = column.nullShare;
        // An exponent above 1 makes low indexes more frequent in fill(), more strongly so in the
        // large pools.
        pool.skew = column.distinct > 1000 ? 1.6 : 1.2;
        pool.values.reserve(column.distinct);
        for (std::size_t i = 0; i < column.distinct; ++i)
            pool.values.push_back(makeText(mix(seed ^ std::hash<std::string_view>()(column.name)),
                                           i, column.minimum, column.maximum, column.code));
        m_pools.push_back(std::move(pool));
    };
    auto addOther = [&](const char *name, ColumnType type) {
        m_fields.push_back({name, type});
        // An empty pool keeps m_pools in step with m_fields, so one column number serves both.
        m_pools.emplace_back();
    };
    for (int i = 0; i < 9; ++i)
        addText(textColumns[i]);
    addOther("data_doc", ColumnType::Date);
    addText(textColumns[9]);  // tip_doc
    addText(textColumns[10]); // nr_doc
    addOther("scv", ColumnType::Integer);
    for (int i = 11; i < 14; ++i)
        addText(textColumns[i]);
    addOther("valoare", ColumnType::Double);
    addOther("valoare_lei", ColumnType::Double);
    addOther("valoare_coresp", ColumnType::Double);
    for (int i = 14; i < 18; ++i)
        addText(textColumns[i]);
    addOther("da_nu_contare", ColumnType::Boolean);
    addOther("da_nu_in_postcalcul", ColumnType::Boolean);
    for (int i = 18; i < 33; ++i)
        addText(textColumns[i]);
    addOther("data_contare", ColumnType::Date);
    addText(textColumns[33]);
    addOther("data_incep", ColumnType::Date);
    addOther("curs", ColumnType::Double);
    if (m_fields.size() != 44)
        throw std::logic_error("the postings have 44 columns");
}

int PostingsGenerator::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name == name)
            return int(i);
    }
    return -1;
}

void PostingsGenerator::fill(std::size_t index, Row &row) const {
    row.cells.resize(m_fields.size());
    const std::int32_t firstDay = toolkit::calendar::julianDay(2024, 1, 1);
    for (std::size_t column = 0; column < m_fields.size(); ++column) {
        Cell &cell = row.cells[column];
        // Clears what the previous row left: null is set below but not taken back, so without this
        // a null would stick to the column.
        cell = Cell();
        const double draw = uniform(m_seed, index, column);
        switch (m_fields[column].type) {
        case ColumnType::Text: {
            const TextPool &pool = m_pools[column];
            if (draw < pool.nullShare) {
                cell.null = true;
                break;
            }
            // Stretches what is left of the draw back to 0 to 1, then bends it towards low
            // indexes. For a null share of 0.2 and a skew of 1.6, a draw of 0.6 becomes 0.5, then
            // about 0.33, which picks value 1979 of 6000.
            const double rest = (draw - pool.nullShare) / (1 - pool.nullShare);
            const auto pick = std::size_t(std::pow(rest, pool.skew) * double(pool.values.size()));
            cell.text = pool.values[std::min(pick, pool.values.size() - 1)];
            break;
        }
        case ColumnType::Date:
            // The years 2024 and 2025 have 731 days together. Truncation gives offsets 0 to 730,
            // so the last date is 31 December 2025.
            cell.integer = firstDay + std::int64_t(draw * 731);
            break;
        case ColumnType::Integer:
            cell.integer = 1 + std::int64_t(draw * 200);
            break;
        // A draw of 0.5 gives 0.04 * 1e8, that is 4,000,000 cents or 40,000.00, and a draw of 0.1
        // gives -40,000.00. Amounts run from -90,000 to 490,000.
        case ColumnType::Double: {
            // Amounts in whole cents, both signs, mostly small.
            const double cents
                = std::round((draw - 0.3) * (draw - 0.3) * 1e8 * (draw < 0.3 ? -1 : 1));
            cell.real = m_fields[column].name == "curs" ? 4.9 + std::round(draw * 1000) / 10000
                                                        : cents / 100;
            // The draw that decides the null also made the amount, so it is the amounts above
            // 360,000 that go missing, about a tenth of the rows. cell.real keeps its number, so
            // readers have to test null first.
            if (m_fields[column].name == "valoare_coresp" && draw > 0.9)
                cell.null = true;
            break;
        }
        case ColumnType::Boolean:
            cell.integer = draw < 0.7 ? 1 : 0;
            break;
        case ColumnType::BigInt:
        case ColumnType::Timestamp:
        case ColumnType::Bytes:
            cell.null = true;
            break;
        }
    }
}

toolkit::DataSet PostingsGenerator::dataSet(std::size_t rows) const {
    toolkit::DataSet data;
    for (const Field &field : m_fields)
        data.addColumn(field.name, field.type);
    data.reserve(rows);
    Row row;
    for (std::size_t index = 0; index < rows; ++index) {
        fill(index, row);
        for (std::size_t column = 0; column < m_fields.size(); ++column) {
            toolkit::Column &target = data.column(int(column));
            const Cell &cell = row.cells[column];
            if (cell.null) {
                target.appendNull();
                continue;
            }
            switch (m_fields[column].type) {
            case ColumnType::Text:
                target.appendText(cell.text);
                break;
            case ColumnType::Date:
            case ColumnType::Integer:
                target.appendInteger(std::int32_t(cell.integer));
                break;
            case ColumnType::Double:
                target.appendDouble(cell.real);
                break;
            case ColumnType::Boolean:
                target.appendBoolean(cell.integer != 0);
                break;
            case ColumnType::BigInt:
            case ColumnType::Timestamp:
            case ColumnType::Bytes:
                target.appendNull();
                break;
            }
        }
        // Closes the row once each column has received exactly one value, a null counting as one.
        data.finishRow();
    }
    return data;
}

std::size_t PostingsGenerator::csvBytes(const toolkit::DataSet &data) {
    std::size_t bytes = 0;
    for (int column = 0; column < data.columnCount(); ++column)
        bytes += data.column(column).name().size() + 1; // name and separator or line end
    char buffer[64];
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        for (int index = 0; index < data.columnCount(); ++index) {
            const toolkit::Column &column = data.column(index);
            // Counted before the null test, since an empty field still has its separator.
            bytes += 1; // separator or line end
            if (column.isNull(row))
                continue;
            switch (column.type()) {
            case ColumnType::Text: {
                const std::string_view text = column.text(row);
                bool quoted = false;
                std::size_t quotes = 0;
                for (char c : text) {
                    quoted = quoted || c == ',' || c == '"' || c == '\n' || c == '\r';
                    quotes += c == '"';
                }
                // A text with a comma, quote or line break is wrapped in two quotes, and each
                // quote inside is doubled: the 5 bytes of a,"b" take 5 + 2 + 2 = 9.
                bytes += text.size() + quotes + (quoted ? 2 : 0);
                break;
            }
            case ColumnType::Date:
                bytes += 10;
                break;
            case ColumnType::Integer:
                bytes += std::size_t(
                    std::to_chars(buffer, buffer + sizeof buffer, column.integer(row)).ptr
                    - buffer);
                break;
            case ColumnType::Double:
                // Without a precision, to_chars writes the shortest text that reads back as the
                // same double, so 12.5 counts 4 bytes.
                bytes += std::size_t(
                    std::to_chars(buffer, buffer + sizeof buffer, column.real(row)).ptr - buffer);
                break;
            case ColumnType::Boolean:
                bytes += 1;
                break;
            case ColumnType::BigInt:
            case ColumnType::Timestamp:
            case ColumnType::Bytes:
                break;
            }
        }
    }
    return bytes;
}

} // namespace benchdata
