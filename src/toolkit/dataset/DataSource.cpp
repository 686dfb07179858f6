/*
 * Keeps one current row over an in-memory table and takes it from Browse to Edit or Insert and
 * back. Starting an edit snapshots the row into m_original; new values go straight into the table,
 * so post() only has to hand the row to storeRow() and cancel() has to undo it. Moving away or
 * inserting posts the pending row first. Hooks and the storing overrides refuse by throwing.
 */
#include "DataSource.h"

#include <stdexcept>

namespace toolkit {

DataSource::DataSource(QObject *parent)
    : QObject(parent) {}

void DataSource::requireActive() const {
    if (m_state == State::Inactive)
        throw std::logic_error("the data set is closed");
}

void DataSource::requireWritable() const {
    requireActive();
    if (m_readOnly)
        throw std::logic_error("the data set is read-only");
}

void DataSource::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void DataSource::resetData(State state) {
    // A pending edit is dropped here without being posted or undone, since its row is being
    // replaced.
    m_original.clear();
    m_state = state;
    m_currentRow = state != State::Inactive && m_data.rowCount() > 0 ? 0 : -1;
    ++m_resets;
    announceReset();
}

void DataSource::announceReset() {
    emit dataReset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_currentRow);
}

void DataSource::setCurrentRow(qsizetype row) {
    requireActive();
    if (row < -1 || row >= rowCount())
        throw std::out_of_range("no such row");
    if (row == m_currentRow)
        return;
    // A refused post throws out of here, so the current row stays on the edited one.
    if (isEditing())
        post();
    m_currentRow = row;
    emit currentRowChanged(row);
}

int DataSource::fieldIndex(std::string_view name) const {
    const int index = m_data.columnIndex(name);
    if (index < 0)
        throw std::out_of_range("no field " + std::string(name));
    return index;
}

QVariant DataSource::fieldValue(int column) const {
    if (m_currentRow < 0)
        return {};
    return m_data.value(static_cast<std::size_t>(m_currentRow), column);
}

QVariant DataSource::originalValue(int column) const {
    if (m_state == State::Edit)
        return m_original[static_cast<std::size_t>(column)];
    // An inserted row has no snapshot: m_original is empty and must not be indexed.
    if (m_state == State::Insert)
        return {};
    return fieldValue(column);
}

void DataSource::setFieldValue(int column, const QVariant &value) {
    // With no current row, edit() appends one, so m_currentRow is a valid index afterwards.
    if (!isEditing())
        edit();
    m_data.setValue(static_cast<std::size_t>(m_currentRow), column, value);
    emit rowChanged(m_currentRow);
}

std::vector<QVariant> DataSource::rowValues(qsizetype row) const {
    std::vector<QVariant> values;
    values.reserve(static_cast<std::size_t>(m_data.columnCount()));
    for (int column = 0; column < m_data.columnCount(); ++column)
        values.push_back(m_data.value(static_cast<std::size_t>(row), column));
    return values;
}

void DataSource::edit() {
    requireWritable();
    if (isEditing())
        return;
    if (m_currentRow < 0) {
        append();
        return;
    }
    m_original = rowValues(m_currentRow);
    setState(State::Edit);
}

void DataSource::startInsert(qsizetype row) {
    requireWritable();
    if (isEditing())
        post();
    m_data.insertRow(static_cast<std::size_t>(row));
    m_original.clear();
    m_currentRow = row;
    emit rowsInserted(row);
    emit currentRowChanged(row);
    setState(State::Insert);
    // The state is already Insert, so hooks can call setFieldValue() without starting another
    // edit. If one throws, cancel() takes the new row out again.
    try {
        if (onNewRecord)
            onNewRecord();
        if (afterInsert)
            afterInsert();
    } catch (...) {
        cancel();
        throw;
    }
}

void DataSource::insert() {
    startInsert(m_currentRow < 0 ? 0 : m_currentRow);
}

void DataSource::append() {
    startInsert(rowCount());
}

void DataSource::post() {
    if (!isEditing())
        return;
    if (beforePost)
        beforePost();
    // Runs before the snapshot and state are cleared: when it throws, the row is still being
    // edited and can be corrected or cancelled.
    storeRow(m_currentRow, m_state, m_original);
    m_original.clear();
    setState(State::Browse);
    emit rowChanged(m_currentRow);
}

void DataSource::cancel() {
    if (m_state == State::Insert) {
        const qsizetype row = m_currentRow;
        m_data.removeRow(static_cast<std::size_t>(row));
        // The row that moved up becomes current, or the new last one: cancelling row 4 of 5 leaves
        // 4 rows and selects 3; cancelling the only row gives -1.
        m_currentRow = row < rowCount() ? row : rowCount() - 1;
        setState(State::Browse);
        emit rowsRemoved(row);
        emit currentRowChanged(m_currentRow);
    } else if (m_state == State::Edit) {
        for (int column = 0; column < m_data.columnCount(); ++column)
            m_data.setValue(static_cast<std::size_t>(m_currentRow), column,
                            m_original[static_cast<std::size_t>(column)]);
        m_original.clear();
        setState(State::Browse);
        emit rowChanged(m_currentRow);
    }
}

void DataSource::remove() {
    requireWritable();
    // An inserted row was never stored, so cancelling it is the whole deletion.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_currentRow < 0)
        return;
    // Puts the old values back, so that eraseRow() gets those and not the unposted ones.
    if (m_state == State::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete();
    const qsizetype row = m_currentRow;
    // Erased at its source first; a refusal leaves the row in the table.
    eraseRow(row, rowValues(row));
    m_data.removeRow(static_cast<std::size_t>(row));
    m_currentRow = row < rowCount() ? row : rowCount() - 1;
    emit rowsRemoved(row);
    emit currentRowChanged(m_currentRow);
}

} // namespace toolkit
