#pragma once

#include <string>
#include <string_view>

namespace toolkit::grid {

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

    static DelimitedFormat csv(char separator) { return {Quoting::Csv, separator}; }
    static DelimitedFormat text() { return {Quoting::Text, '\t'}; }

    // Appends one value, enclosed as the format says; `isText` tells a text value from the
    // displayed text of a number, date or boolean.
    void appendValue(std::string &out, std::string_view value, bool isText) const;
};

inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view lineEnd = "\r\n";

// Appends `value` between double quotes with every double quote inside written twice.
void appendQuotedDoubling(std::string &out, std::string_view value);

} // namespace toolkit::grid
