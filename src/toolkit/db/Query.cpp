/*
 * Loads the rows of a statement into the data set and writes edited rows back as insert, update or
 * delete statements. load hands the query itself to the connection as the receiver: describe must
 * come first, since it binds result columns to fields, then receive collects the rows and finish
 * decodes what is left. Large results are decoded by a pipeline on other threads. With a row
 * identity set, m_identities runs parallel to the rows, so inserting, updating and deleting a row
 * must keep it in step; rowMatch uses it to find the row on the server.
 */
#include "Query.h"

#include "DatabaseError.h"
#include "FieldDecoder.h"

#include <libpq-fe.h>

#include <QRegularExpression>

#include <stdexcept>

namespace toolkit::db {

namespace {

// The hidden result column that carries the row identity.
constexpr const char *identityColumn = "jyr$row";

// Rows decoded together; a thousand rows of a wide result hold a few megabytes.
constexpr std::size_t batchRows = 1024;
// Threads that decode a large result while it arrives; the receiving thread is a third.
constexpr int decodeWorkers = 2;

// Doubles inner quotes, so that a"b becomes "a""b" and the name keeps its upper and lower case on
// the server.
QString quoted(const QString &identifier) {
    QString result = identifier;
    result.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

// Names the value pushed last, so push first and call this afterwards: with three values it gives
// $3.
QString placeholder(const std::vector<ParameterValue> &values) {
    return QLatin1Char('$') + QString::number(values.size());
}

// The value as a parameter of an editing statement: untyped text, so that the server reads it
// as the type of the column it is compared with or assigned to; bytes go as bytea.
ParameterValue editValue(const QVariant &value, ColumnType type) {
    if (type == ColumnType::Bytes)
        return {value, ColumnType::Bytes};
    if (!value.isValid() || value.isNull())
        return {QVariant()};
    return {QString::fromStdString(parameterText(value, type))};
}

// Two nulls count as equal, and a null differs from any value, including an empty string. storeRow
// relies on this to notice a field being set to null or filled for the first time.
bool sameValue(const QVariant &left, const QVariant &right) {
    const bool leftNull = !left.isValid() || left.isNull();
    const bool rightNull = !right.isValid() || right.isNull();
    if (leftNull || rightNull)
        return leftNull == rightNull;
    return left == right;
}

[[noreturn]] void noRow(const QString &statement) {
    throw DatabaseError(statement
                            + QStringLiteral(" failed: the row was not found. It was changed or "
                                             "deleted by someone else, or it may not be changed."),
                        DatabaseError::noRowState);
}

} // namespace

Query::Query(Connection &connection, QObject *parent)
    : DataSource(parent)
    , m_connection(connection) {
    // The rows do not outlive the connection's session. With this as the context object, Qt drops
    // the link when the query is destroyed.
    QObject::connect(&m_connection, &Connection::closed, this, &Query::close);
}

Query::~Query() = default;

// Parameters whose names occur in the new text keep their value and type. Going from a, b to b, c,
// the slot of b is carried over, a is dropped and c gets a fresh slot.
void Query::setSql(const QStringList &lines) {
    close();
    const SqlText text(lines.join(QLatin1Char('\n')));
    std::vector<ParameterSlot> parameters(static_cast<std::size_t>(text.names().size()));
    for (qsizetype i = 0; i < text.names().size(); ++i) {
        const int previous = m_text.indexOf(text.names()[i]);
        if (previous >= 0)
            parameters[static_cast<std::size_t>(i)]
                = m_parameters[static_cast<std::size_t>(previous)];
    }
    // Replaced only now, because the loop above looks the names up in the old text and copies from
    // the old slots.
    m_lines = lines;
    m_text = text;
    m_parameters = std::move(parameters);
}

void Query::setParameter(const QString &name, const QVariant &value,
                         std::optional<ColumnType> type) {
    const int index = m_text.indexOf(name);
    if (index < 0)
        throw std::invalid_argument("Parameter '" + name.toStdString() + "' not found");
    ParameterSlot &slot = m_parameters[static_cast<std::size_t>(index)];
    slot.value = value;
    // A type given once stays in force when later calls pass only a value.
    if (type)
        slot.type = type;
    // Tells a parameter set to null, which is valid, from one never set, which load refuses.
    slot.assigned = true;
}

QVariant Query::parameter(const QString &name) const {
    const int index = m_text.indexOf(name);
    if (index < 0)
        throw std::invalid_argument("Parameter '" + name.toStdString() + "' not found");
    return m_parameters[static_cast<std::size_t>(index)].value;
}

void Query::setFieldDefinitions(std::vector<FieldDefinition> definitions) {
    close();
    m_definitions = std::move(definitions);
    defineColumns();
    resetData(State::Inactive); // the columns changed
}

// Without definitions this leaves no columns at all. m_columnNames must stay parallel to the
// columns, as the editing statements take their names from it.
void Query::defineColumns() {
    DataSet &data = mutableData();
    data.clear();
    m_columnNames.clear();
    for (const FieldDefinition &definition : m_definitions) {
        data.addColumn(definition.name, definition.type, definition.maxLength);
        m_columnNames.push_back(QString::fromStdString(definition.name));
    }
}

void Query::setUpdateTable(const QString &table, const QStringList &keyFields) {
    m_updateTable = table;
    m_keyFields = keyFields;
}

// A table set explicitly wins over the one found in the statement; requireTable rejects an empty
// result.
QString Query::updateTable() const {
    return m_updateTable.isEmpty() ? m_text.singleTable() : m_updateTable;
}

// Closes first, because rows already loaded carry no values of the new identity column.
void Query::setRowIdentity(const QString &column, bool alsoMatchValues) {
    close();
    m_rowIdentity = column;
    m_identityWithValues = alsoMatchValues;
}

void Query::setUpdateCondition(const QString &condition, const QVariantMap &parameters) {
    m_condition = condition;
    m_conditionParameters = parameters;
}

QString Query::rowIdentityValue(qsizetype row) const {
    if (m_rowIdentity.isEmpty() || row < 0 || static_cast<std::size_t>(row) >= m_identities.size())
        return {};
    return QString::fromStdString(m_identities[static_cast<std::size_t>(row)]);
}

QString Query::statementText() const {
    if (m_rowIdentity.isEmpty())
        return m_text.rewritten();
    static const QRegularExpression select(QStringLiteral("^\\s*select\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = select.match(m_text.code());
    if (!match.hasMatch())
        throw std::logic_error("a row identity needs a statement that begins with select");
    QString text = m_text.rewritten();
    // With the identity ctid, "select name from t" becomes "select ctid as jyr$row, name from t".
    // The offset was found in code() but is applied to rewritten(), so both texts must agree in
    // position up to the end of the select keyword.
    text.insert(match.capturedEnd(), QLatin1Char(' ') + m_rowIdentity + QStringLiteral(" as ")
                                         + QLatin1String(identityColumn) + QLatin1Char(','));
    return text;
}

void Query::open() {
    if (isActive())
        return;
    load();
    resetData(State::Browse);
}

// The values are gathered in the order of m_text.names(), which is the order of the placeholders.
// A missing value or an unsuitable statement throws before the fetch, while rows loaded earlier
// are still untouched; a failing fetch leaves the query inactive and empty.
void Query::load() {
    std::vector<ParameterValue> values;
    values.reserve(m_parameters.size());
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        const ParameterSlot &slot = m_parameters[i];
        if (!slot.assigned)
            throw std::invalid_argument("No value for parameter '"
                                        + m_text.names()[static_cast<qsizetype>(i)].toStdString()
                                        + "'");
        values.emplace_back(slot.value, slot.type);
    }
    const QString text = statementText();
    try {
        m_connection.fetch(text, values, *this, Statement::Read, m_progress);
    } catch (...) {
        // Drops the pipeline before the bindings go, because its decoding threads read m_bindings.
        restart();
        m_bindings.clear();
        if (m_definitions.empty())
            defineColumns();
        resetData(State::Inactive);
        throw;
    }
    m_bindings.clear();
}

// The pipeline goes first, as its threads append to the data set that is cleared next.
void Query::restart() {
    m_pipeline.reset();
    m_batch.clear();
    mutableData().clearRows();
    m_identities.clear();
}

void Query::describe(const pg_result *result) {
    DataSet &data = mutableData();
    m_bindings.clear();
    m_identitySource = -1;
    const int columns = PQnfields(result);
    auto sourceOf = [&](const std::string &name) {
        for (int column = 0; column < columns; ++column) {
            if (QString::fromUtf8(PQfname(result, column))
                    .compare(QString::fromStdString(name), Qt::CaseInsensitive)
                == 0)
                return column;
        }
        return -1;
    };
    if (!m_rowIdentity.isEmpty())
        m_identitySource = sourceOf(identityColumn);

    // Without definitions the result shapes the data set. The hidden identity column is skipped,
    // so field and result column numbers can differ: with the identity in result column 0, field 0
    // reads column 1.
    if (m_definitions.empty()) {
        data.clear();
        m_columnNames.clear();
        for (int column = 0; column < columns; ++column) {
            if (column == m_identitySource)
                continue;
            const unsigned int type = PQftype(result, column);
            const QString name = QString::fromUtf8(PQfname(result, column));
            data.addColumn(name.toStdString(), columnTypeOf(type),
                           maxLengthOf(type, PQfmod(result, column)));
            m_columnNames.push_back(name);
            m_bindings.push_back({column, FieldDecoder(columnTypeOf(type), type)});
        }
        return;
    }
    data.clearRows();
    for (std::size_t field = 0; field < m_definitions.size(); ++field) {
        const FieldDefinition &definition = m_definitions[field];
        const int column = sourceOf(definition.name);
        if (column < 0)
            throw DatabaseError(QStringLiteral("Field '%1' not found")
                                    .arg(QString::fromStdString(definition.name)));
        // Takes over the server's spelling, since the match ignored case but a quoted name does
        // not: a field defined as "name" may have to be written back as "Name".
        m_columnNames[field] = QString::fromUtf8(PQfname(result, column));
        m_bindings.push_back({column, FieldDecoder(definition.type, PQftype(result, column))});
    }
}

// Each handle holds one row. Of 2500 rows, two batches of 1024 go to the pipeline and 452 stay for
// finish; a result under 1024 rows never starts the pipeline.
void Query::receive(ResultHandle row) {
    m_batch.push_back(std::move(row));
    if (m_batch.size() < batchRows)
        return;
    if (!m_pipeline)
        m_pipeline = std::make_unique<DecodePipeline>(
            [this](const DecodePipeline::Batch &batch, int part, int parts) {
                decodeBatch(batch, part, parts);
            },
            decodeWorkers);
    m_pipeline->push(std::move(m_batch));
    // A moved-from vector has no guaranteed content, so a new one is put in its place.
    m_batch = DecodePipeline::Batch();
    m_batch.reserve(batchRows);
}

// The pipeline must be done before the remaining rows are decoded, or they would be appended ahead
// of earlier ones.
void Query::finish() {
    if (m_pipeline) {
        m_pipeline->finish();
        m_pipeline.reset();
    }
    decodeBatch(m_batch);
    m_batch.clear();
}

// Splits the work by field, so that no two parts write to the same column. With five fields and
// two parts, part 0 takes fields 0, 2 and 4 and part 1 takes 1 and 3. Within a column the cells
// follow the order of the batch.
void Query::decodeBatch(const DecodePipeline::Batch &batch, int part, int parts) {
    DataSet &data = mutableData();
    const int count = static_cast<int>(m_bindings.size());
    for (int field = part; field < count; field += parts) {
        const Binding &binding = m_bindings[static_cast<std::size_t>(field)];
        const int source = binding.source;
        Column &column = data.column(field);
        for (const ResultHandle &row : batch) {
            const pg_result *result = row.get();
            // Must be asked first: PQgetvalue returns an empty string for a null.
            if (PQgetisnull(result, 0, source))
                column.appendNull();
            else
                binding.decoder.append(column,
                                       {PQgetvalue(result, 0, source),
                                        static_cast<std::size_t>(PQgetlength(result, 0, source))});
        }
    }
    // Rows are counted and identities stored by part 0 alone, otherwise they would be added once
    // per part.
    if (part != 0)
        return;
    for (const ResultHandle &row : batch) {
        data.finishRow();
        if (m_identitySource >= 0)
            m_identities.emplace_back(
                PQgetvalue(row.get(), 0, m_identitySource),
                static_cast<std::size_t>(PQgetlength(row.get(), 0, m_identitySource)));
    }
}

// Defined columns survive with their rows removed; columns taken from a result go too.
void Query::close() {
    if (!isActive())
        return;
    cancel();
    restart();
    if (m_definitions.empty())
        defineColumns();
    resetData(State::Inactive);
}

void Query::refresh() {
    if (!isActive()) {
        open();
        return;
    }
    // Writes a pending edit before the reload replaces the rows. If that throws, nothing is
    // reloaded.
    post();
    const qsizetype row = currentRow();
    load();
    resetData(State::Browse);
    // The position is restored by number, not by identity, so another record may now stand there.
    // If fewer rows came back, it is left as resetData set it.
    if (row >= 0 && row < rowCount())
        setCurrentRow(row);
}

QString Query::requireTable() const {
    QString table = updateTable();
    if (table.isEmpty())
        throw std::logic_error("the query has no table to update");
    return table;
}

// Builds the where clause for one row and appends its parameters to values. The update has already
// put its assigned values there, so with two of them the match starts at $3. The row is found by
// its identity, by the original values of the key fields (or of all columns when no keys are set),
// or by both.
QString Query::rowMatch(qsizetype row, const std::vector<QVariant> &original, const QString &table,
                        std::vector<ParameterValue> &values) const {
    QString match;
    if (!m_rowIdentity.isEmpty()) {
        // Untyped, so that the server reads it as the identity's own type (tid, integer).
        values.push_back(
            ParameterValue(QString::fromStdString(m_identities[static_cast<std::size_t>(row)])));
        match = m_rowIdentity + QStringLiteral(" = ") + placeholder(values);
    }
    if (m_rowIdentity.isEmpty() || m_identityWithValues) {
        std::vector<int> columns;
        if (!m_keyFields.isEmpty()) {
            for (const QString &key : m_keyFields)
                columns.push_back(fieldIndex(key.toStdString()));
        } else {
            for (int column = 0; column < data().columnCount(); ++column)
                columns.push_back(column);
        }
        QStringList parts;
        for (const int column : columns) {
            values.push_back(editValue(original[static_cast<std::size_t>(column)],
                                       data().column(column).type()));
            // Unlike =, this also matches null with null, so a row with empty fields can be found.
            parts << quoted(m_columnNames[static_cast<std::size_t>(column)])
                         + QStringLiteral(" is not distinct from ") + placeholder(values);
        }
        if (m_rowIdentity.isEmpty()) {
            // The subquery repeats the match with the same $n, so no values are added. For the key
            // id this gives "id" is not distinct from $2 and (select count(*) from t where "id" is
            // not distinct from $2) = 1.
            match = parts.join(QStringLiteral(" and "));
            // Never change two rows for one: the match must be unique in the table.
            match += QStringLiteral(" and (select count(*) from ") + table
                     + QStringLiteral(" where ") + match + QStringLiteral(") = 1");
        } else {
            match += QStringLiteral(" and ") + parts.join(QStringLiteral(" and "));
        }
    }
    if (!m_condition.isEmpty()) {
        // Numbering goes on after the values collected so far: with three of them the condition
        // starts at $4. Its values must be appended in the order of its names.
        const SqlText condition(m_condition, static_cast<int>(values.size()) + 1);
        for (const QString &name : condition.names()) {
            // The map's own lookup is case-sensitive, hence the search by hand.
            auto found = m_conditionParameters.constBegin();
            for (; found != m_conditionParameters.constEnd(); ++found) {
                if (found.key().compare(name, Qt::CaseInsensitive) == 0)
                    break;
            }
            if (found == m_conditionParameters.constEnd())
                throw std::invalid_argument("No value for parameter '" + name.toStdString() + "'");
            values.emplace_back(found.value());
        }
        // The parentheses keep an "or" in the condition from widening the match to other rows.
        match = QLatin1Char('(') + match + QStringLiteral(") and (") + condition.rewritten()
                + QLatin1Char(')');
    }
    return match;
}

// An update can change the identity itself: PostgreSQL gives the new version of a row another
// ctid. Without the returned value, the next edit of this row would not find it.
void Query::rememberIdentity(qsizetype row, const Result &result) {
    if (m_rowIdentity.isEmpty() || result.rowCount() != 1)
        return;
    if (static_cast<std::size_t>(row) < m_identities.size())
        m_identities[static_cast<std::size_t>(row)] = std::string(result.text(0, 0));
}

void Query::storeRow(qsizetype row, State state, const std::vector<QVariant> &original) {
    const QString table = requireTable();
    const std::size_t at = static_cast<std::size_t>(row);
    if (m_checkRequired) {
        for (const FieldDefinition &definition : m_definitions) {
            if (definition.required && data().column(fieldIndex(definition.name)).isNull(at))
                throw std::invalid_argument("Field '" + definition.name + "' must have a value");
        }
    }
    const QString returning
        = m_rowIdentity.isEmpty() ? QString() : QStringLiteral(" returning ") + m_rowIdentity;
    std::vector<ParameterValue> values;
    if (state == State::Insert) {
        QStringList columns, placeholders;
        for (int column = 0; column < data().columnCount(); ++column) {
            // Nulls are left out, so that the table's own defaults apply. Values the server fills
            // in are not read back; only the identity is.
            if (data().column(column).isNull(at))
                continue;
            values.push_back(editValue(data().value(at, column), data().column(column).type()));
            columns << quoted(m_columnNames[static_cast<std::size_t>(column)]);
            placeholders << placeholder(values);
        }
        const QString sql
            = columns.isEmpty()
                  ? QStringLiteral("insert into ") + table + QStringLiteral(" default values")
                  : QStringLiteral("insert into ") + table + QStringLiteral(" (")
                        + columns.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                        + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
        const Result result = m_connection.executeTyped(sql + returning, values, Statement::Write);
        // Inserted at the row's position, which moves the identities of later rows along with
        // them.
        if (!m_rowIdentity.isEmpty() && result.rowCount() == 1)
            m_identities.insert(m_identities.begin() + row, std::string(result.text(0, 0)));
        return;
    }
    QStringList assignments;
    for (int column = 0; column < data().columnCount(); ++column) {
        const QVariant value = data().value(at, column);
        // Only changed fields are sent, so an update leaves the other columns as they are on the
        // server. With no change, no statement is sent at all.
        if (sameValue(value, original[static_cast<std::size_t>(column)]))
            continue;
        values.push_back(editValue(value, data().column(column).type()));
        assignments << quoted(m_columnNames[static_cast<std::size_t>(column)])
                           + QStringLiteral(" = ") + placeholder(values);
    }
    if (assignments.isEmpty())
        return;
    // Must follow the assignments, because the placeholders are numbered by position in values:
    // update t set "name" = $1 where ctid = $2.
    const QString match = rowMatch(row, original, table, values);
    const QString sql = QStringLiteral("update ") + table + QStringLiteral(" set ")
                        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ") + match
                        + returning;
    const Result result = m_connection.executeTyped(sql, values, Statement::Write);
    if (result.affectedRows() == 0)
        noRow(QStringLiteral("Update"));
    rememberIdentity(row, result);
}

// The identity is removed only after the server has deleted the row, so a failure leaves
// m_identities as it was.
void Query::eraseRow(qsizetype row, const std::vector<QVariant> &values) {
    const QString table = requireTable();
    std::vector<ParameterValue> parameters;
    const QString match = rowMatch(row, values, table, parameters);
    const Result result = m_connection.executeTyped(QStringLiteral("delete from ") + table
                                                        + QStringLiteral(" where ") + match,
                                                    parameters, Statement::Write);
    if (result.affectedRows() == 0)
        noRow(QStringLiteral("Delete"));
    if (!m_rowIdentity.isEmpty() && static_cast<std::size_t>(row) < m_identities.size())
        m_identities.erase(m_identities.begin() + row);
}

} // namespace toolkit::db
