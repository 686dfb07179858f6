#pragma once

#include <dataset/ColumnType.h>

#include <QVariant>

#include <optional>
#include <string>
#include <vector>

namespace toolkit::db {

// A value bound to one $n parameter of a statement. Without a type the server's type follows
// the value (int: integer, qlonglong: bigint, double: double precision, bool: boolean, QDate:
// date, QDateTime: timestamp, QByteArray: bytea); text and everything else go as an untyped
// literal, so the server reads it as the type its place in the statement asks for. With a type
// the server reads the value as that type (Text: text). A date parameter sends the day alone,
// also when given a QDateTime.
struct ParameterValue {
    ParameterValue() = default;
    ParameterValue(QVariant value, std::optional<ColumnType> type = std::nullopt)
        : value(std::move(value))
        , type(type) {}

    QVariant value;
    std::optional<ColumnType> type;
};

// The parameters of one statement as libpq takes them: NUL-terminated text or binary bytes
// (bytea), with their type OIDs. The arrays stay valid while the object lives.
class BoundParameters {
public:
    explicit BoundParameters(const std::vector<ParameterValue> &parameters);
    // The values are overwritten when they are let go: one of them may be a password.
    ~BoundParameters();
    BoundParameters(const BoundParameters &) = delete;
    BoundParameters &operator=(const BoundParameters &) = delete;

    int count() const { return static_cast<int>(m_values.size()); }
    const unsigned int *types() const { return m_types.data(); }
    const char *const *values() const { return m_values.data(); }
    const int *lengths() const { return m_lengths.data(); }
    const int *formats() const { return m_formats.data(); }

private:
    std::vector<std::string> m_storage;
    std::vector<unsigned int> m_types;
    std::vector<const char *> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

// The text form of a value as PostgreSQL reads it ("2024-02-01", "12.5", "true").
std::string parameterText(const QVariant &value, std::optional<ColumnType> type);

} // namespace toolkit::db
