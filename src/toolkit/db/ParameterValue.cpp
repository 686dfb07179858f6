/*
 * Turns bound values into the parallel arrays that libpq takes for a statement's parameters. The
 * explicit type of a value, or else the type derived from its QVariant, decides the OID, the
 * format and the text that parameterText writes. BoundParameters owns the strings and hands out
 * pointers into them, so it must outlive the call that uses the arrays.
 */
#include "ParameterValue.h"

#include "SecretText.h"
#include "TypeOids.h"

#include <dataset/CalendarValues.h>

#include <QDate>
#include <QDateTime>

#include <charconv>
#include <stdexcept>

namespace toolkit::db {

namespace {

std::string doubleText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

unsigned int oidOf(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return oid::text;
    case ColumnType::Integer:
        return oid::int4;
    case ColumnType::BigInt:
        return oid::int8;
    case ColumnType::Double:
        return oid::float8;
    case ColumnType::Boolean:
        return oid::boolean;
    case ColumnType::Date:
        return oid::date;
    case ColumnType::Timestamp:
        return oid::timestamp;
    case ColumnType::Bytes:
        return oid::bytea;
    }
    return 0;
}

std::optional<ColumnType> typeOfValue(const QVariant &value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColumnType::Integer;
    case QMetaType::LongLong:
    // An unsigned int can exceed 2,147,483,647, the limit of the server's integer, so it goes as
    // bigint.
    case QMetaType::UInt:
    case QMetaType::Long:
        return ColumnType::BigInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnType::Double;
    case QMetaType::Bool:
        return ColumnType::Boolean;
    case QMetaType::QDate:
        return ColumnType::Date;
    case QMetaType::QDateTime:
        return ColumnType::Timestamp;
    case QMetaType::QByteArray:
        return ColumnType::Bytes;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string parameterText(const QVariant &value, std::optional<ColumnType> type) {
    const int kind = value.metaType().id();
    const ColumnType effective = type ? *type : typeOfValue(value).value_or(ColumnType::Text);
    switch (effective) {
    case ColumnType::Date: {
        const QDate day = kind == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!day.isValid())
            throw std::invalid_argument("not a date: " + value.toString().toStdString());
        return calendar::formatIsoDate(static_cast<std::int32_t>(day.toJulianDay()));
    }
    case ColumnType::Timestamp: {
        const QDateTime stamp
            = kind == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!stamp.isValid())
            throw std::invalid_argument("not a date and time: " + value.toString().toStdString());
        return calendar::formatIsoTimestamp(calendar::fromQDateTime(stamp));
    }
    // A value of another kind, such as the string "12.5" for a Double, leaves the switch and is
    // sent as its own text for the server to parse.
    case ColumnType::Double:
        if (kind == QMetaType::Double || kind == QMetaType::Float)
            return doubleText(value.toDouble());
        break;
    case ColumnType::Boolean:
        if (kind == QMetaType::Bool)
            return value.toBool() ? "true" : "false";
        break;
    case ColumnType::Bytes:
        if (kind == QMetaType::QByteArray)
            return value.toByteArray().toStdString();
        break;
    default:
        break;
    }
    if (kind == QMetaType::QByteArray)
        return value.toByteArray().toStdString();
    return secretUtf8(value.toString());
}

BoundParameters::~BoundParameters() {
    for (std::string &value : m_storage)
        wipeSecret(value);
}

BoundParameters::BoundParameters(const std::vector<ParameterValue> &parameters) {
    const std::size_t count = parameters.size();
    m_storage.reserve(count);
    m_types.reserve(count);
    m_values.reserve(count);
    m_lengths.reserve(count);
    m_formats.reserve(count);
    for (const ParameterValue &parameter : parameters) {
        const QVariant &value = parameter.value;
        const std::optional<ColumnType> type = parameter.type ? parameter.type : typeOfValue(value);
        const bool binary = type == ColumnType::Bytes;
        // OID 0 leaves it to the server to infer the type from the parameter's place in the
        // statement.
        m_types.push_back(type ? oidOf(*type) : 0);
        m_formats.push_back(binary ? 1 : 0);
        if (!value.isValid() || value.isNull()) {
            // The empty string only holds the place, so that index i means the same parameter in
            // all the arrays. The null pointer set in the second loop is what makes it SQL NULL.
            m_storage.emplace_back();
            m_lengths.push_back(0);
            continue;
        }
        std::string text = parameterText(value, type);
        // libpq reads a text parameter up to its first NUL and ignores the length, so the rest
        // would be lost. Binary values go by their length and may contain NULs.
        if (!binary && text.find('\0') != std::string::npos)
            throw std::invalid_argument("a text parameter cannot hold a NUL character");
        m_lengths.push_back(static_cast<int>(text.size()));
        m_storage.push_back(std::move(text));
    }
    // The pointers are taken once m_storage has stopped changing: a short string can keep its
    // characters inside the object, so moving it would leave a pointer dangling. An empty string
    // still gets a pointer and so stays distinct from NULL.
    for (std::size_t i = 0; i < count; ++i) {
        const QVariant &value = parameters[i].value;
        m_values.push_back(!value.isValid() || value.isNull() ? nullptr : m_storage[i].c_str());
    }
}

} // namespace toolkit::db
