#include <dataset/MemoryTable.h>
#include <formats/XmlTableFile.h>
#include <login/u_frmLogin.h>

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The profiles file reader on arbitrary bytes: it either loads rows into the table or throws
// TableFileError and leaves the table as it was. What it loads it writes back and loads again
// unchanged. Anything else (a crash, a sanitizer report, another exception) is a finding.
namespace {

using toolkit::MemoryTable;
using toolkit::TableFileError;
using toolkit::XmlTableFile;

const XmlTableFile &profiles() {
    static const XmlTableFile file(TfrmLogin::profileFields());
    return file;
}

void defineAndFill(MemoryTable &table) {
    profiles().defineFields(table);
    table.load({{QStringLiteral("10.0.0.1"), 5432, QStringLiteral("jyr1"), QStringLiteral("ana")}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size) {
    QByteArray text(reinterpret_cast<const char *>(bytes), qsizetype(size));
    QBuffer input(&text);
    input.open(QIODevice::ReadOnly);
    MemoryTable table;
    defineAndFill(table);
    const auto before = table.rows();
    try {
        profiles().load(table, input);
    } catch (const TableFileError &) {
        if (table.rows() != before)
            std::abort();
        return 0;
    }
    QByteArray written;
    QBuffer output(&written);
    output.open(QIODevice::WriteOnly);
    profiles().write(table, output);
    output.close();
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    MemoryTable reloaded;
    profiles().defineFields(reloaded);
    profiles().load(reloaded, again);
    if (reloaded.rows() != table.rows())
        std::abort();
    return 0;
}
