#pragma once

#include "DataSet.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <vector>

namespace toolkit {

// A data set with a current row and the edit protocol of a record source: browse, edit or
// insert one row at a time, post or cancel. Grids, navigators and data-bound edits work on a
// DataSource; a database query and the in-memory tables of the program are the two kinds.
//
// While a row is edited its new values already stand in data(), so every view shows them; the
// values it had are kept until post() writes them where they live (storeRow) or cancel() puts
// them back. Moving to another row posts a pending edit first, as users of record grids expect.
class DataSource : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit DataSource(QObject *parent = nullptr);

    const DataSet &data() const { return m_data; }
    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Inactive; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    qsizetype rowCount() const { return static_cast<qsizetype>(m_data.rowCount()); }
    qsizetype currentRow() const { return m_currentRow; } // -1 when there is no row
    void setCurrentRow(qsizetype row);
    void first() { setCurrentRow(rowCount() > 0 ? 0 : -1); }
    void next() { setCurrentRow(m_currentRow + 1 < rowCount() ? m_currentRow + 1 : m_currentRow); }
    void last() { setCurrentRow(rowCount() - 1); }
    bool isEmpty() const { return rowCount() == 0; }

    // Column of the field named `name`; throws std::out_of_range when there is none.
    int fieldIndex(std::string_view name) const;
    QVariant fieldValue(int column) const;
    QVariant fieldValue(std::string_view name) const { return fieldValue(fieldIndex(name)); }
    // Puts the current row into edit mode first when it is browsed.
    void setFieldValue(int column, const QVariant &value);
    void setFieldValue(std::string_view name, const QVariant &value) {
        setFieldValue(fieldIndex(name), value);
    }
    // The value the current row had before the pending edit (its value when not edited).
    QVariant originalValue(int column) const;

    void edit();   // no row: starts an inserted one instead
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void post();
    void cancel();
    void remove();

    // Counts the replacements of the rows (opened, closed, refreshed). A caller that kept the
    // signals blocked while another thread replaced the rows compares it and, when it moved,
    // tells the views with announceReset() what they missed.
    quint64 resetCount() const { return m_resets; }
    void announceReset();

    // Hooks of the edit protocol; a hook vetoes by throwing, and the step does not happen.
    std::function<void()> onNewRecord; // the new row is current; set its default values
    std::function<void()> afterInsert;
    std::function<void()> beforePost;
    std::function<void()> beforeDelete;

signals:
    void dataReset();                 // rows (and perhaps columns) replaced
    void rowChanged(qsizetype row);   // values of one row changed
    void rowsInserted(qsizetype row); // one row inserted at `row`
    void rowsRemoved(qsizetype row);  // one row removed at `row`
    void currentRowChanged(qsizetype row);
    void stateChanged(toolkit::DataSource::State state);

protected:
    DataSet &mutableData() { return m_data; }
    // Replaces the rows; the current row becomes the first.
    void resetData(State state);
    // Writes the pending row where it lives (a database: an INSERT or UPDATE); throws to refuse.
    // `original` holds the values before the edit (empty for an inserted row).
    virtual void storeRow(qsizetype row, State state, const std::vector<QVariant> &original) = 0;
    // Deletes the current row where it lives; throws to refuse.
    virtual void eraseRow(qsizetype row, const std::vector<QVariant> &values) = 0;

private:
    void requireActive() const;
    void requireWritable() const;
    void startInsert(qsizetype row);
    std::vector<QVariant> rowValues(qsizetype row) const;
    void setState(State state);

    DataSet m_data;
    State m_state = State::Inactive;
    qsizetype m_currentRow = -1;
    bool m_readOnly = false;
    quint64 m_resets = 0;
    std::vector<QVariant> m_original;
};

} // namespace toolkit
