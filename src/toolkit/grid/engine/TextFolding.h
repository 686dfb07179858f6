#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace toolkit::grid {

// The form in which the filter row and the incremental search compare text: lower case and
// without diacritics, so that "sold" finds "Sold" and "casa" finds "casă" (ş and ș both fold to
// s, ţ and ț to t). The grid folds each distinct value of a column once, never each row.
std::string foldText(std::string_view utf8);
QString foldText(const QString &text);

} // namespace toolkit::grid
