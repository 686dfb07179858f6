#include "TextFolding.h"

#include <array>

namespace toolkit::grid {

namespace {

// The folded form of every code point below U+0250 (the Latin letters of European languages),
// and of the combining diacritics U+0300..U+036F (nothing): a table lookup instead of a
// normalisation for nearly every character of our data.
constexpr char32_t tableEnd = 0x370;

const std::array<std::string, tableEnd> &latinTable() {
    static const std::array<std::string, tableEnd> table = [] {
        std::array<std::string, tableEnd> folded;
        for (char32_t code = 0; code < tableEnd; ++code) {
            if (code >= 0x250 && code < 0x300)
                continue; // not in the table: the slow path decides
            folded[code] = foldText(QString::fromUcs4(&code, 1)).toStdString();
        }
        return folded;
    }();
    return table;
}

bool inTable(char32_t code) {
    return code < 0x250 || (code >= 0x300 && code < tableEnd);
}

} // namespace

std::string foldText(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    const std::array<std::string, tableEnd> *table = nullptr;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            folded += byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : char(byte);
            ++i;
            continue;
        }
        // Two-byte sequences cover U+0080..U+07FF, where the table lies.
        if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size()
            && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            const char32_t code = (char32_t(byte & 0x1F) << 6)
                                  | char32_t(static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            if (inTable(code)) {
                if (!table)
                    table = &latinTable();
                folded += (*table)[code];
                i += 2;
                continue;
            }
        }
        // Anything else (Greek, Cyrillic, symbols, broken bytes): the full Unicode way.
        return foldText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).toStdString();
    }
    return folded;
}

QString foldText(const QString &text) {
    // Decomposed, a letter with a diacritic is the base letter followed by combining marks
    // (ă = a + breve, ș = s + comma below, ş = s + cedilla): dropping the marks leaves the base.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        default:
            bare.append(c);
        }
    }
    return bare.toCaseFolded();
}

} // namespace toolkit::grid
