#include "DelimitedFormat.h"

#include <cstring>

namespace toolkit::grid {

namespace {

void appendDoubling(std::string &out, std::string_view value) {
    std::size_t start = 0;
    while (true) {
        const void *found = value.size() > start
                                ? std::memchr(value.data() + start, '"', value.size() - start)
                                : nullptr;
        if (!found) {
            out.append(value.substr(start));
            break;
        }
        const std::size_t quote
            = static_cast<std::size_t>(static_cast<const char *>(found) - value.data());
        out.append(value.substr(start, quote + 1 - start));
        out.push_back('"');
        start = quote + 1;
    }
}

bool looksLikeFormula(std::string_view value) {
    return !value.empty()
           && std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos;
}

} // namespace

void appendQuotedDoubling(std::string &out, std::string_view value) {
    out.push_back('"');
    appendDoubling(out, value);
    out.push_back('"');
}

void DelimitedFormat::appendValue(std::string &out, std::string_view value, bool isText) const {
    const bool apostrophe
        = isText && formulaTexts == FormulaTexts::Apostrophe && looksLikeFormula(value);
    if (quoting == Quoting::Text) {
        out.push_back('"');
        if (apostrophe)
            out.push_back('\'');
        out.append(value);
        out.push_back('"');
        return;
    }
    // One pass finds whether the value needs enclosing and whether it holds a quote at all.
    bool enclose = isText;
    bool quote = false;
    for (const char byte : value) {
        if (byte == '"')
            quote = true;
        else if (byte == separator || byte == '\r' || byte == '\n')
            enclose = true;
    }
    // The displayed text of a number or date hardly ever holds a double quote; when it does, it
    // is doubled as in a text value, though the value is not enclosed.
    if (enclose)
        out.push_back('"');
    // A text value is always enclosed, so the apostrophe stands inside its quotes.
    if (apostrophe)
        out.push_back('\'');
    if (quote)
        appendDoubling(out, value);
    else
        out.append(value);
    if (enclose)
        out.push_back('"');
}

} // namespace toolkit::grid
