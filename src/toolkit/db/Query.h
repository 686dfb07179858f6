#pragma once

#include "Connection.h"
#include "DecodePipeline.h"
#include "FetchProgress.h"
#include "FieldDecoder.h"
#include "FieldDefinition.h"
#include "SqlText.h"

#include <dataset/DataSource.h>

#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace toolkit::db {

// A statement whose rows are loaded into the data set, with :name parameters bound as real
// parameters of the server, and optionally editable: a posted row is written back to one table.
//
// Editing. The table is the one setUpdateTable() names, or else the single table of a simple
// "select ... from <table> ..." statement. A posted edit runs an UPDATE of the changed fields, an
// inserted row an INSERT of its non-null fields, remove() a DELETE. The UPDATE and the DELETE
// find their row
//   - by the row identity (setRowIdentity(): a key column or "ctid", fetched alongside the
//     fields), so that they reach exactly the row on screen even when others share every
//     visible value; or else
//   - by the original values of the key fields, when given; or else
//   - by the original values of every field (null-safe), and only when exactly one row of the
//     table matches them: two rows alike in every field are refused rather than both changed.
// The update condition, when set, is added to that match (e.g. "the row belongs to the
// operator"). A statement that reaches no row raises DatabaseError with SQLSTATE "02000": the
// row was changed or deleted by someone else, or the condition refused it.
class Query : public DataSource, private RowReceiver {
    Q_OBJECT
public:
    explicit Query(Connection &connection, QObject *parent = nullptr);
    ~Query() override;

    Connection &connection() const { return m_connection; }

    // The statement, one line per entry, joined with "\n". Closes the query; parameter values
    // of names that remain are kept.
    void setSql(const QStringList &lines);
    QStringList sql() const { return m_lines; }

    QStringList parameterNames() const { return m_text.names(); }
    // Throws std::invalid_argument for a name the statement does not have. A type makes the
    // server read the value as that type (a Date sends only the day of a QDateTime); once given
    // it stays with the parameter until another type is given.
    void setParameter(const QString &name, const QVariant &value,
                      std::optional<ColumnType> type = std::nullopt);
    QVariant parameter(const QString &name) const;

    // Persistent fields: the data set holds exactly these columns in this order, and open()
    // fails when the result lacks one. Without them, every result column becomes a field with
    // the type of its server type. Closes the query.
    void setFieldDefinitions(std::vector<FieldDefinition> definitions);
    const std::vector<FieldDefinition> &fieldDefinitions() const { return m_definitions; }
    // Checks the required flag of the field definitions on post (on by default).
    void setRequiredFieldsCheck(bool check) { m_checkRequired = check; }

    void setUpdateTable(const QString &table, const QStringList &keyFields = {});
    QString updateTable() const;
    // A result column that identifies a row of the update table ("ctid", or a key column). It
    // is added in front of the select list of the statement, which must begin with "select".
    // It is not a field.
    // With `alsoMatchValues` an UPDATE or DELETE must find the values read as well (for an
    // identity such as "ctid" that the server may give to another row once this one is gone).
    void setRowIdentity(const QString &column, bool alsoMatchValues = false);
    // The row identity of `row` as the statement read it (or an INSERT returned it); empty for a
    // row that has none yet, or without a row identity.
    QString rowIdentityValue(qsizetype row) const;
    // An extra condition, with :name parameters of its own, that every UPDATE and DELETE adds
    // to its match.
    void setUpdateCondition(const QString &condition, const QVariantMap &parameters = {});

    // Told while open() and refresh() wait for the rows, and able to stop them (null: none).
    // A stopped load throws StatementCancelled and leaves the query closed.
    void setFetchProgress(FetchProgress *progress) { m_progress = progress; }
    FetchProgress *fetchProgress() const { return m_progress; }

    // Runs the statement and loads its rows; the first row becomes current. Nothing when open.
    // Opens the connection when it is closed. On failure the query is closed.
    void open();
    // Empties the rows; an unposted edit is discarded.
    void close();
    // Runs the statement again with the same parameters; the current row keeps its position
    // when the new rows still reach it. A pending edit is posted first. Opens a closed query.
    void refresh();
    bool isOpen() const { return isActive(); }

protected:
    void storeRow(qsizetype row, State state, const std::vector<QVariant> &original) override;
    void eraseRow(qsizetype row, const std::vector<QVariant> &values) override;

private:
    struct ParameterSlot {
        QVariant value;
        std::optional<ColumnType> type;
        bool assigned = false;
    };
    struct Binding {
        int source = -1;
        FieldDecoder decoder;
    };

    void describe(const pg_result *result) override;
    void receive(ResultHandle row) override;
    void finish() override;
    // Decodes the fields `part`, `part + parts`, ... of the rows; part 0 also counts the rows.
    void decodeBatch(const DecodePipeline::Batch &batch, int part = 0, int parts = 1);
    void restart() override;

    void load();
    void defineColumns();
    QString statementText() const;
    QString requireTable() const;
    // "<match> [and <condition>]" over the original values, appending parameters to `values`.
    QString rowMatch(qsizetype row, const std::vector<QVariant> &original, const QString &table,
                     std::vector<ParameterValue> &values) const;
    void rememberIdentity(qsizetype row, const Result &result);

    Connection &m_connection;
    QStringList m_lines;
    SqlText m_text;
    std::vector<ParameterSlot> m_parameters;
    std::vector<FieldDefinition> m_definitions;
    bool m_checkRequired = true;
    QString m_updateTable;
    QStringList m_keyFields;
    QString m_rowIdentity;
    bool m_identityWithValues = false;
    QString m_condition;
    QVariantMap m_conditionParameters;
    FetchProgress *m_progress = nullptr;

    // Per data set column: the result column's name, as UPDATE and INSERT name it.
    std::vector<QString> m_columnNames;
    std::vector<Binding> m_bindings;
    int m_identitySource = -1;
    std::vector<std::string> m_identities; // per row, while a row identity is set
    // Rows that arrived and wait to be decoded together, one column at a time, so that the
    // dictionary of a text column stays in the processor's cache while its cells are added.
    DecodePipeline::Batch m_batch;
    // Decodes full batches while the next ones arrive; started by the first full batch, so
    // that small results never start a thread.
    std::unique_ptr<DecodePipeline> m_pipeline;
};

} // namespace toolkit::db
