#pragma once

#include <string>
#include <string_view>

namespace toolkit::grid {

// Whether a text value that a spreadsheet would take for a formula (one beginning with "=", "+",
// "-", "@", a tab or a carriage return) is written as it is or with an apostrophe before it,
// which makes the spreadsheet show it as text. Numbers, dates and booleans are never touched.
enum class FormulaTexts { AsTheyAre, Apostrophe };

// How the grid's delimited exports enclose and join values.
//  - Csv: a text value is always enclosed in double quotes, any other value only when it holds
//    the separator, a carriage return or a line feed; a double quote inside is written twice.
//  - Text: every value stands between the begin and the end string (one double quote each),
//    its own double quotes unchanged; the separator is a tab.
// Both files are UTF-8 with a byte order mark and end their lines with CR LF.
struct DelimitedFormat {
    enum class Quoting { Csv, Text };

    Quoting quoting = Quoting::Csv;
    char separator = ',';
    FormulaTexts formulaTexts = FormulaTexts::AsTheyAre;

    static DelimitedFormat csv(char separator,
                               FormulaTexts formulaTexts = FormulaTexts::AsTheyAre) {
        return {Quoting::Csv, separator, formulaTexts};
    }
    static DelimitedFormat text(FormulaTexts formulaTexts = FormulaTexts::AsTheyAre) {
        return {Quoting::Text, '\t', formulaTexts};
    }

    // Appends one value, enclosed as the format says; `isText` tells a text value from the
    // displayed text of a number, date or boolean.
    void appendValue(std::string &out, std::string_view value, bool isText) const;
};

inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view lineEnd = "\r\n";

// Appends `value` between double quotes with every double quote inside written twice.
void appendQuotedDoubling(std::string &out, std::string_view value);

} // namespace toolkit::grid
