/*
 * Keeps one program-wide separator setting for delimited lines and falls back on the locale's
 * decimal sign while none is set.
 */
#include "ListSeparator.h"

#include <stdexcept>

namespace toolkit {

namespace {

std::optional<char> &setting() {
    static std::optional<char> separator;
    return separator;
}

} // namespace

char listSeparator(const QLocale &locale) {
    if (setting())
        return *setting();
    return locale.decimalPoint() == QStringLiteral(",") ? ';' : ',';
}

void setListSeparator(std::optional<char> separator) {
    // Tab lies below the space character, so it needs its own exemption from the range test.
    if (separator && (*separator == '"' || *separator < ' ' || *separator > '~')
        && *separator != '\t')
        throw std::invalid_argument("a list separator is one printable character other than \"");
    setting() = separator;
}

} // namespace toolkit
