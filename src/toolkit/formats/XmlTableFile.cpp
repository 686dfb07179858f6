/*
 * Saves the rows of a MemoryTable as XML and loads them back, for a fixed list of stored fields.
 * Writing lists the field definitions first and then the rows, with each value as text and nulls
 * left out. Loading first bounds the size and the markup, then has Reader compare the file's
 * definitions with the expected ones and parse the rows, and only then hands all rows to the
 * table, so a file that fails to parse leaves the table untouched. Problems found in a file are
 * reported as TableFileError. Formatting and parsing must stay in step, since each reads what the
 * other defines.
 */
#include "XmlTableFile.h"

#include "CodePage.h"
#include "SmallFile.h"

#include <dataset/CalendarValues.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <map>
#include <optional>

namespace toolkit {

namespace {

constexpr auto rootElement = QLatin1StringView("table");
constexpr auto formatName = QLatin1StringView("jyr-memory-table");
constexpr auto formatVersion = QLatin1StringView("1");

struct TypeName {
    StoredFieldType type;
    QLatin1StringView name;
    ColumnType column;
};

// These names are written into the files, so renaming one makes existing files unreadable. Both
// string types share the column type Text. A new type needs an entry here as well as a case in
// formatValue() and parseValue().
constexpr std::array<TypeName, 8> typeNames{{
    {StoredFieldType::AnsiString, QLatin1StringView("AnsiString"), ColumnType::Text},
    {StoredFieldType::WideString, QLatin1StringView("WideString"), ColumnType::Text},
    {StoredFieldType::Integer, QLatin1StringView("Integer"), ColumnType::Integer},
    {StoredFieldType::BigInt, QLatin1StringView("BigInt"), ColumnType::BigInt},
    {StoredFieldType::Double, QLatin1StringView("Double"), ColumnType::Double},
    {StoredFieldType::Boolean, QLatin1StringView("Boolean"), ColumnType::Boolean},
    {StoredFieldType::Date, QLatin1StringView("Date"), ColumnType::Date},
    {StoredFieldType::Timestamp, QLatin1StringView("Timestamp"), ColumnType::Timestamp},
}};

const TypeName &typeName(StoredFieldType type) {
    for (const TypeName &entry : typeNames) {
        if (entry.type == type)
            return entry;
    }
    throw std::logic_error("unknown stored field type");
}

// An unknown or missing name gives nullopt, which equals no field's type, so readFields() refuses
// the file without a test of its own.
std::optional<StoredFieldType> typeFromName(QStringView name) {
    for (const TypeName &entry : typeNames) {
        if (entry.name == name)
            return entry.type;
    }
    return std::nullopt;
}

bool isTextType(StoredFieldType type) {
    return type == StoredFieldType::AnsiString || type == StoredFieldType::WideString;
}

// XML 1.0 cannot carry most control characters, not even as character references.
bool isXmlCharacter(char32_t c) {
    // A tab or a line feed passes; a vertical tab (0xB), the surrogates and 0xFFFE do not. write()
    // checks this so that it does not produce a file the parser would reject on loading.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code page comes before the cut because it can change the length. With a size of 3 and a
// Latin-1 code page, an "a", an emoji and a "b" take 4 UTF-16 units but become "a?b", which fits;
// cutting first would lose the "b". A size of 0 means no limit.
QString fitText(const StoredField &field, QString text) {
    if (field.type == StoredFieldType::AnsiString)
        text = ansiCodePage().fit(text);
    if (field.size > 0 && text.size() > field.size)
        text.truncate(field.size);
    return text;
}

QString formatValue(const StoredField &field, const QVariant &value) {
    switch (field.type) {
    case StoredFieldType::AnsiString:
    case StoredFieldType::WideString:
        return fitText(field, value.toString());
    case StoredFieldType::Integer:
    case StoredFieldType::BigInt:
        return QString::number(value.toLongLong());
    case StoredFieldType::Double:
        // 17 significant digits are enough to read back the identical double: 0.1 is written as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case StoredFieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case StoredFieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case StoredFieldType::Timestamp:
        return QString::fromStdString(
            calendar::formatIsoTimestamp(calendar::fromQDateTime(value.toDateTime())));
    }
    return {};
}

// The inverse of formatValue(). Text cannot fail and returns at once, fitted again because the
// file may have been edited or the code page in force may differ from the one it was saved under.
// Every other type must set `ok`, or the value is refused.
QVariant parseValue(const StoredField &field, const QString &text) {
    bool ok = false;
    QVariant value;
    switch (field.type) {
    case StoredFieldType::AnsiString:
    case StoredFieldType::WideString:
        return fitText(field, text);
    case StoredFieldType::Integer:
        // toInt() also checks the range, so 2147483648 is refused for an Integer field although it
        // would do for a BigInt one.
        value = text.toInt(&ok);
        break;
    case StoredFieldType::BigInt:
        value = text.toLongLong(&ok);
        break;
    case StoredFieldType::Double:
        value = text.toDouble(&ok);
        break;
    case StoredFieldType::Boolean:
        // Only the two exact spellings count; "1" or "True" is a bad value, not false.
        ok = text == QLatin1StringView("true") || text == QLatin1StringView("false");
        value = text == QLatin1StringView("true");
        break;
    case StoredFieldType::Date: {
        const std::optional<std::int32_t> day = calendar::parseIsoDate(text.toStdString());
        ok = day.has_value();
        if (ok)
            value = calendar::toQDate(*day);
        break;
    }
    case StoredFieldType::Timestamp: {
        const std::optional<std::int64_t> moment = calendar::parseIsoTimestamp(text.toStdString());
        ok = moment.has_value();
        if (ok)
            value = calendar::toQDateTime(*moment);
        break;
    }
    }
    if (!ok)
        throw TableFileError("bad value for field " + field.name);
    return value;
}

// The parser checks each attribute of an element against the ones before it, so that one
// element of n attributes costs it n * n steps (100,000 attributes: a quarter of a minute).
// None of our elements has more than three. This pass over the bytes, linear in their number,
// refuses an element with more before the parser sees it. So that the markup it sees is the
// markup the parser reads, it also refuses an encoding other than UTF-8 (the one we write) and
// a document type declaration (we write none).
constexpr int mostAttributes = 8;

bool markupWithinBounds(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.contains('\0')) // UTF-16 or UTF-32
        return false;
    const qsizetype size = bytes.size();
    qsizetype next = 0;
    // A declaration is optional, and so is its encoding, as XML without one is UTF-8. When named,
    // it must be UTF-8 in either kind of quotes and any letter case; the 8 below is the length of
    // "encoding".
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        if (end < 0)
            return false;
        const QByteArrayView declaration = bytes.first(end);
        const qsizetype named = declaration.indexOf("encoding");
        if (named >= 0) {
            QByteArrayView rest = declaration.sliced(named + 8).trimmed();
            if (!rest.startsWith('='))
                return false;
            rest = rest.sliced(1).trimmed();
            if (rest.isEmpty() || (rest.front() != '"' && rest.front() != '\''))
                return false;
            const qsizetype close = rest.sliced(1).indexOf(rest.front());
            if (close < 0 || rest.sliced(1, close).compare("UTF-8", Qt::CaseInsensitive) != 0)
                return false;
        }
        next = end + 2;
    }
    // Returns the position after `closing`, or the end of the input when it is missing. That ends
    // the scan and leaves the unclosed construct for the parser to report.
    const auto skipTo = [&](QByteArrayView closing, qsizetype from) {
        const qsizetype end = bytes.indexOf(closing, from);
        return end < 0 ? size : end + closing.size();
    };
    while (next < size) {
        const qsizetype open = bytes.indexOf('<', next);
        if (open < 0)
            break;
        const QByteArrayView markup = bytes.sliced(open);
        // Comments and CDATA sections are skipped whole, since a "<" or "=" inside them is no
        // markup. Both must be tested before the plain "<!", which stands for a document type
        // declaration and refuses the file.
        if (markup.startsWith("<!--")) {
            next = skipTo("-->", open + 4);
        } else if (markup.startsWith("<![CDATA[")) {
            next = skipTo("]]>", open + 9);
        } else if (markup.startsWith("<!")) {
            return false;
        } else if (markup.startsWith("<?")) {
            next = skipTo("?>", open + 2);
        } else {
            // A tag: every attribute has its "=", and a ">" in a quoted value ends nothing.
            int attributes = 0;
            char quote = 0;
            qsizetype at = open + 1;
            // A "=" inside quotes is not counted: <field name="a=b" type="Date"/> has two
            // attributes. The ninth "=" outside quotes refuses the file at once, without looking
            // for the end of the tag.
            for (; at < size; ++at) {
                const char c = bytes[at];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > mostAttributes)
                        return false;
                } else if (c == '>') {
                    break;
                }
            }
            // For a tag that is never closed this lies one past the size, which ends the outer
            // loop just the same.
            next = at + 1;
        }
    }
    return true;
}

// Reads one file; every problem ends the read with a TableFileError.
class Reader {
public:
    // Keeps a reference to `fields`, which must outlive the reader. The bounds are checked here,
    // before read() makes the parser take its first step.
    Reader(const std::vector<StoredField> &fields, const QByteArray &bytes)
        : m_fields(fields)
        , m_xml(bytes) {
        if (!markupWithinBounds(bytes))
            fail();
    }

    // Can be called once, as it moves the rows out. The field definitions must come exactly once
    // and before any rows, because the values are parsed by them. Several "rows" elements add up,
    // and a file without one gives an empty table.
    std::vector<std::vector<QVariant>> read() {
        if (!m_xml.readNextStartElement() || m_xml.name() != rootElement
            || m_xml.attributes().value(QLatin1StringView("format")) != formatName
            || m_xml.attributes().value(QLatin1StringView("version")) != formatVersion)
            fail();
        bool fieldsRead = false;
        // readNextStartElement() returns false both at the parent's end tag and on a parser error,
        // so each such loop is followed by check() to tell a finished element from a broken file.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1StringView("fields") && !fieldsRead) {
                readFields();
                fieldsRead = true;
            } else if (m_xml.name() == QLatin1StringView("rows") && fieldsRead) {
                readRows();
            } else {
                fail();
            }
        }
        check();
        if (!fieldsRead)
            fail();
        // Nothing but comments and white space may follow the root element.
        while (!m_xml.atEnd())
            m_xml.readNext();
        check();
        return std::move(m_rows);
    }

private:
    [[noreturn]] void fail() const {
        // The parser's own message goes first, as it names the actual syntax error; without one,
        // the XML is well formed so far but not what these fields expect.
        throw TableFileError(m_xml.hasError() ? m_xml.errorString().toStdString()
                                              : std::string("not a table file of these fields"));
    }
    void check() const {
        if (m_xml.hasError())
            fail();
    }

    // The definitions may come in any order, but each expected field must appear exactly once with
    // the same type and size, and no other may appear.
    void readFields() {
        std::vector<bool> seen(m_fields.size(), false);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1StringView("field"))
                fail();
            const QXmlStreamAttributes attributes = m_xml.attributes();
            const std::size_t index = fieldIndex(attributes.value(QLatin1StringView("name")));
            const StoredField &field = m_fields[index];
            const std::optional<StoredFieldType> type
                = typeFromName(attributes.value(QLatin1StringView("type")));
            bool sizeOk = true;
            // A text field must have a size attribute, because toInt() fails on a missing one. For
            // the other types the attribute is ignored and the size counts as 0, so the expected
            // field must have size 0 too.
            const int size = isTextType(field.type)
                                 ? attributes.value(QLatin1StringView("size")).toInt(&sizeOk)
                                 : 0;
            if (seen[index] || type != field.type || !sizeOk || size != field.size)
                fail();
            seen[index] = true;
            // Moves past the field's end tag. Without this the next readNextStartElement() would
            // stop at that tag and end the loop after the first field.
            m_xml.skipCurrentElement();
        }
        check();
        for (const bool found : seen) {
            if (!found)
                fail();
        }
    }

    void readRows() {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1StringView("row"))
                fail();
            // Starts with an invalid QVariant for each field, so a value left out of the file
            // stays null. A value element without text is different: for a text field it gives an
            // empty string.
            std::vector<QVariant> row(m_fields.size());
            std::vector<bool> seen(m_fields.size(), false);
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != QLatin1StringView("value"))
                    fail();
                // The attribute has to be read before readElementText(), which moves the parser on
                // to the end tag.
                const std::size_t index
                    = fieldIndex(m_xml.attributes().value(QLatin1StringView("field")));
                if (seen[index])
                    fail();
                seen[index] = true;
                const QString text
                    = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                // Comes before the parsing, so that a cut-off file is reported as such and not as
                // a bad value made of half a text.
                check();
                row[index] = parseValue(m_fields[index], text);
            }
            check();
            m_rows.push_back(std::move(row));
        }
        check();
    }

    // Names are compared exactly, letter case included. A missing attribute arrives as an empty
    // name and is refused like any unknown one.
    std::size_t fieldIndex(QStringView name) const {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (name == QString::fromStdString(m_fields[i].name))
                return i;
        }
        fail();
    }

    const std::vector<StoredField> &m_fields;
    QXmlStreamReader m_xml;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace

XmlTableFile::XmlTableFile(std::vector<StoredField> fields)
    : m_fields(std::move(fields)) {}

void XmlTableFile::defineFields(MemoryTable &table) const {
    // The column itself does not tell an AnsiString from a WideString; the code page limit is
    // applied by fitText() when values are saved and loaded.
    for (const StoredField &field : m_fields)
        table.addField(field.name, typeName(field.type).column, field.size);
}

void XmlTableFile::save(const MemoryTable &table, const QString &path) const {
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When write()
    // throws, the commit is never reached and an earlier file at `path` stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TableFileError(file.errorString().toStdString());
    write(table, file);
    if (!file.commit())
        throw TableFileError(file.errorString().toStdString());
}

void XmlTableFile::write(const MemoryTable &table, QIODevice &device) const {
    // Field i of the file is column columns[i] of the table, so the two may differ in order.
    std::vector<int> columns;
    for (const StoredField &field : m_fields)
        columns.push_back(table.fieldIndex(field.name));

    QXmlStreamWriter xml(&device);
    // The line breaks and indents go between elements, where the reader skips them, and not into
    // the text of a value.
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(rootElement);
    xml.writeAttribute(QLatin1StringView("format"), formatName);
    xml.writeAttribute(QLatin1StringView("version"), formatVersion);
    xml.writeStartElement(QLatin1StringView("fields"));
    for (const StoredField &field : m_fields) {
        xml.writeEmptyElement(QLatin1StringView("field"));
        xml.writeAttribute(QLatin1StringView("name"), QString::fromStdString(field.name));
        xml.writeAttribute(QLatin1StringView("type"), typeName(field.type).name);
        if (isTextType(field.type))
            xml.writeAttribute(QLatin1StringView("size"), QString::number(field.size));
    }
    xml.writeEndElement();
    xml.writeStartElement(QLatin1StringView("rows"));
    const DataSet &data = table.data();
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        xml.writeStartElement(QLatin1StringView("row"));
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const QVariant value = data.value(row, columns[i]);
            if (!value.isValid())
                continue; // a null is a value left out
            const QString text = formatValue(m_fields[i], value);
            // The check runs on the formatted text, so a character that fitText() has cut off or
            // replaced does not stop the save. By the time it throws, earlier rows may already
            // have gone to the device.
            for (const char32_t c : text.toUcs4()) {
                if (!isXmlCharacter(c))
                    throw TableFileError("field " + m_fields[i].name
                                         + " holds a character that XML cannot store");
            }
            xml.writeStartElement(QLatin1StringView("value"));
            xml.writeAttribute(QLatin1StringView("field"),
                               QString::fromStdString(m_fields[i].name));
            xml.writeCharacters(text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        throw TableFileError(device.errorString().toStdString());
}

void XmlTableFile::load(MemoryTable &table, const QString &path) const {
    const SmallFile file = SmallFile::read(path, maximumFileSize);
    switch (file.status) {
    case SmallFile::Status::CannotOpen:
        throw TableFileError(file.reason.toStdString());
    case SmallFile::Status::NotRegular:
        throw TableFileError("not a regular file");
    case SmallFile::Status::TooLarge:
        throw TableFileError("file too large for a table");
    case SmallFile::Status::Read:
        break;
    }
    load(table, file.bytes);
}

void XmlTableFile::load(MemoryTable &table, QIODevice &device) const {
    // One byte more than allowed is requested, so a full read shows that the device holds too much
    // without reading all of it.
    const QByteArray bytes = device.read(maximumFileSize + 1);
    if (bytes.size() > maximumFileSize)
        throw TableFileError("file too large for a table");
    load(table, bytes);
}

void XmlTableFile::load(MemoryTable &table, const QByteArray &bytes) const {
    Reader reader(m_fields, bytes);
    // The whole input is read and checked before the table is touched. Each row comes back in the
    // order of m_fields.
    std::vector<std::vector<QVariant>> stored = reader.read();
    // Rows come in the table's column order.
    std::vector<int> columns;
    for (const StoredField &field : m_fields)
        columns.push_back(table.fieldIndex(field.name));
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(stored.size());
    for (std::vector<QVariant> &values : stored) {
        // For fields A, B and table columns B, X, A, `columns` is {2, 0}: the stored values {1, 2}
        // become the row {2, null, 1}. Columns that are not among the stored fields stay null.
        std::vector<QVariant> row(static_cast<std::size_t>(table.data().columnCount()));
        for (std::size_t i = 0; i < values.size(); ++i)
            row[static_cast<std::size_t>(columns[i])] = std::move(values[i]);
        rows.push_back(std::move(row));
    }
    // Rows that the table refuses with std::invalid_argument count as a problem of the file, so
    // the caller gets the same exception type as for bad XML.
    try {
        table.load(rows);
    } catch (const std::invalid_argument &error) {
        throw TableFileError(error.what());
    }
}

} // namespace toolkit
