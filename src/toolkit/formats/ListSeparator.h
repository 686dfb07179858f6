#pragma once

#include <QLocale>

#include <optional>

namespace toolkit {

// The character that separates the values of a delimited line the user's spreadsheet reads:
// the setting when one is in force, else ";" where `locale` writes decimals with a comma and
// "," otherwise.
char listSeparator(const QLocale &locale = QLocale());

// Puts a separator setting in force (nullopt: the locale's again). Only a printable ASCII
// character other than a double quote can separate values; anything else is refused with
// std::invalid_argument and the setting stays as it was.
void setListSeparator(std::optional<char> separator);

} // namespace toolkit
