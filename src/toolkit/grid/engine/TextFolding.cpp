#include "TextFolding.h"

namespace toolkit::grid {

std::string foldText(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string folded(utf8);
        for (char &c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        return folded;
    }
    return foldText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).toStdString();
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
