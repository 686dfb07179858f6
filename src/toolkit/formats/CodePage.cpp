#include "CodePage.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace toolkit {

namespace {

struct IconvCloser {
    void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle openConversion(const QByteArray &to, const QByteArray &from) {
    iconv_t descriptor = iconv_open(to.constData(), from.constData());
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own value for a failure
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        throw std::invalid_argument("unknown character set " + from.toStdString() + " or "
                                    + to.toStdString());
    return IconvHandle(descriptor);
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
int utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Converts `input` and replaces every sequence that cannot be converted with `replacement`.
// `inputSequenceLength` tells how many bytes of the input make the character to skip.
template<typename SequenceLength>
QByteArray convert(iconv_t descriptor, const QByteArray &input, const QByteArray &replacement,
                   SequenceLength inputSequenceLength) {
    QByteArray output;
    output.reserve(input.size() * 2 + 16);
    char buffer[256];
    char *in = const_cast<char *>(input.constData());
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    while (inLeft > 0) {
        char *out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<qsizetype>(out - buffer));
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ (not representable or malformed) and EINVAL (cut short at the end) alike.
        const std::size_t skip = std::min<std::size_t>(
            inLeft, static_cast<std::size_t>(inputSequenceLength(static_cast<unsigned char>(*in))));
        in += skip;
        inLeft -= skip;
        output.append(replacement);
    }
    char *out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(descriptor, nullptr, nullptr, &out, &outLeft); // shift back to the initial state
    output.append(buffer, static_cast<qsizetype>(out - buffer));
    return output;
}

QByteArray questionMark(const QByteArray &charset) {
    IconvHandle toCharset = openConversion(charset, "UTF-8");
    const QByteArray mark = convert(toCharset.get(), "?", "", utf8SequenceLength);
    return mark.isEmpty() ? QByteArray("?") : mark;
}

std::unique_ptr<CodePage> &current() {
    static std::unique_ptr<CodePage> codePage
        = std::make_unique<CodePage>(CodePage::localeDefault());
    return codePage;
}

} // namespace

CodePage::CodePage(QByteArray charset)
    : m_name(std::move(charset)) {
    openConversion(m_name, "UTF-8");
    openConversion("UTF-8", m_name);
}

CodePage CodePage::localeDefault() {
    const char *codeset = nl_langinfo(CODESET);
    // The bare "C" locale reports ASCII; Qt itself treats such a locale as UTF-8.
    if (!codeset || !*codeset || QByteArray(codeset) == "ANSI_X3.4-1968")
        return CodePage("UTF-8");
    try {
        return CodePage(codeset);
    } catch (const std::invalid_argument &) {
        return CodePage("UTF-8");
    }
}

QByteArray CodePage::encode(const QString &text) const {
    IconvHandle toCharset = openConversion(m_name, "UTF-8");
    // toUtf8() turns a lone surrogate into "?" already.
    return convert(toCharset.get(), text.toUtf8(), questionMark(m_name), utf8SequenceLength);
}

QString CodePage::decode(const QByteArray &bytes) const {
    IconvHandle fromCharset = openConversion("UTF-8", m_name);
    // An 8-bit code page names one character per byte; skipping one byte is right for it.
    return QString::fromUtf8(
        convert(fromCharset.get(), bytes, "?", [](unsigned char) { return 1; }));
}

const CodePage &ansiCodePage() {
    return *current();
}

void setAnsiCodePage(const CodePage &codePage) {
    current() = std::make_unique<CodePage>(codePage);
}

} // namespace toolkit
