#include <data/DatabaseSettings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The jyr.conf reader on arbitrary bytes: whatever it takes from them, written back as a file
// of quoted values, reads back the same. A crash or a sanitizer report is a finding too.
namespace {

bool sameSettings(const DatabaseSettings &left, const DatabaseSettings &right) {
    return left.server == right.server && left.servicePassword == right.servicePassword
           && left.ansiCodePage == right.ansiCodePage && left.listSeparator == right.listSeparator;
}

QByteArray quoted(const char *key, const QString &value) {
    return QByteArray(key) + "=\"" + value.toUtf8() + "\"\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size) {
    const DatabaseSettings read = DatabaseSettings::fromText(
        QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)));
    if (read.server.isEmpty())
        std::abort();
    for (const QString &value : {read.server, read.servicePassword, read.listSeparator}) {
        if (value.contains(u'\n') || value.contains(u'\r'))
            std::abort();
    }
    const QByteArray written = "[database]\n" + quoted("server", read.server)
                               + quoted("service_password", read.servicePassword) + "[text]\n"
                               + quoted("ansi_code_page", QString::fromLatin1(read.ansiCodePage))
                               + quoted("list_separator", read.listSeparator);
    if (!sameSettings(DatabaseSettings::fromText(written), read))
        std::abort();
    return 0;
}
