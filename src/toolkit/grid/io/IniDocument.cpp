/*
 * Turns an ordered list of named sections into escaped ASCII text and back. Writing goes through
 * toText() and appendEscaped(), reading through parse() and unescape(), and the two escape rules
 * mirror each other, so a change to one needs the same change in the other. Reading works line by
 * line on one growing document and throws at the first line that breaks a rule, so a caller gets a
 * whole document or none. Order is kept for sections and for entries, which lets callers rely on
 * position as well as on names.
 */
#include "IniDocument.h"

#include "LayoutError.h"

#include <QSet>

#include <unordered_set>

namespace toolkit::grid {

namespace {

// Compares with ASCII ranges, so the answer does not depend on the locale and a negative char
// simply falls outside them.
bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void appendEscaped(std::string &out, const QString &value, bool inSectionName) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const QChar character : value) {
        const char16_t unit = character.unicode();
        if (unit == u'\\') {
            out.append("\\\\");
        } else if (unit == u'\n') {
            out.append("\\n");
        } else if (unit == u'\r') {
            out.append("\\r");
        } else if (unit == u'\t') {
            out.append("\\t");
        } else if (unit >= 0x20 && unit < 0x7F
                   && !(inSectionName && (unit == u'[' || unit == u']'))) {
            out.push_back(static_cast<char>(unit));
        } else {
            out.append("\\u");
            // Four digits from the highest down, leading zeros included, because unescape() reads
            // exactly four: U+00E9 gives 0, 0, E, 9.
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(hex[(unit >> shift) & 0xF]);
        }
    }
}

[[noreturn]] void fail(std::size_t line, const std::string &what) {
    throw LayoutError("Line " + std::to_string(line) + " of the layout: " + what);
}

// Takes lower case too, although appendEscaped() writes upper case; -1 marks any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes escaped text; every code unit must be printable ASCII or escaped, and surrogates
// must come in pairs, so that the value is valid Unicode.
QString unescape(std::string_view text, std::size_t line) {
    QString result;
    // An escape only ever shrinks, so the length of the text is an upper bound for the result.
    result.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            fail(line, "a byte that is not printable ASCII");
        if (c != '\\') {
            result.append(QLatin1Char(c));
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end must stop
        // here, before text[i] would read past the text.
        if (++i == text.size())
            fail(line, "an escape cut short");
        switch (text[i]) {
        case '\\':
            result.append(u'\\');
            break;
        case 'n':
            result.append(u'\n');
            break;
        case 'r':
            result.append(u'\r');
            break;
        case 't':
            result.append(u'\t');
            break;
        case 'u': {
            if (text.size() - i - 1 < 4)
                fail(line, "an escape cut short");
            int unit = 0;
            for (int digit = 0; digit < 4; ++digit) {
                const int value = hexDigit(text[++i]);
                if (value < 0)
                    fail(line, "an escape with a character that is not a hex digit");
                unit = unit * 16 + value;
            }
            result.append(QChar(static_cast<char16_t>(unit)));
            break;
        }
        default:
            fail(line, "an unknown escape");
        }
    }
    // A second pass, since the halves of a pair arrive as two separate escapes. A high half
    // followed by a low one is skipped as a unit; any other surrogate is refused.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar unit = result.at(i);
        if (unit.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (unit.isSurrogate())
            fail(line, "an unpaired surrogate");
    }
    return result;
}

} // namespace

const QString *IniDocument::Section::find(std::string_view key) const {
    for (const auto &[name, value] : entries) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

// The reference points into the vector and may dangle after the next addSection(), so fill one
// section before adding another. Duplicate names are not checked here, but parse() refuses them.
IniDocument::Section &IniDocument::addSection(const QString &name) {
    m_sections.push_back(Section{name, {}});
    return m_sections.back();
}

const IniDocument::Section *IniDocument::find(const QString &name) const {
    for (const Section &section : m_sections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

std::string IniDocument::toText() const {
    std::string out;
    for (const Section &section : m_sections) {
        if (!out.empty())
            out.push_back('\n');
        out.push_back('[');
        appendEscaped(out, section.name, true);
        out.append("]\n");
        // Keys go out unescaped and unchecked: callers must pass only letters and digits, or
        // parse() will not take the text back.
        for (const auto &[key, value] : section.entries) {
            out.append(key);
            out.push_back('=');
            appendEscaped(out, value, false);
            out.push_back('\n');
        }
    }
    return out;
}

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument document;
    QSet<QString> sectionNames;
    std::unordered_set<std::string> keys;
    std::size_t lineNumber = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        ++lineNumber;
        const std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            fail(lineNumber, "the last line does not end (the layout is cut short)");
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        // Removes one CR only; a further one stays in the line and is refused by the checks below.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // The minimum of three characters also refuses "[]", so a parsed section name is never
            // empty.
            if (line.size() < 3 || line.back() != ']')
                fail(lineNumber, "a section header that does not end in \"]\"");
            const std::string_view escaped = line.substr(1, line.size() - 2);
            if (escaped.find_first_of("[]") != std::string_view::npos)
                fail(lineNumber, "a bracket inside a section name");
            const QString name = unescape(escaped, lineNumber);
            // Compared after unescaping, so two spellings of one name count as the same section.
            if (sectionNames.contains(name))
                fail(lineNumber, "a section that appeared before");
            sectionNames.insert(name);
            document.addSection(name);
            // Keys need to be unique only within their section.
            keys.clear();
            continue;
        }
        if (document.m_sections.empty())
            fail(lineNumber, "an entry before the first section");
        // The first "=" splits the line and later ones belong to the value: "Text=a=b" gives the
        // value "a=b". An empty value is allowed, an empty key is not.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            fail(lineNumber, "neither a section header nor a Key=value entry");
        const std::string_view key = line.substr(0, equals);
        for (const char c : key) {
            if (!isKeyCharacter(c))
                fail(lineNumber, "a key with a character other than a letter or a digit");
        }
        if (!keys.insert(std::string(key)).second)
            fail(lineNumber, "a key that appeared before in its section");
        document.m_sections.back().entries.emplace_back(
            std::string(key), unescape(line.substr(equals + 1), lineNumber));
    }
    return document;
}

} // namespace toolkit::grid
