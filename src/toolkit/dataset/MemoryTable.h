#pragma once

#include "DataSource.h"

namespace toolkit {

// A data source whose rows live only in memory (the login's profile table): posting and
// deleting change nothing but the rows themselves.
class MemoryTable : public DataSource {
    Q_OBJECT
public:
    explicit MemoryTable(QObject *parent = nullptr);

    // Defines the columns; only while closed.
    int addField(std::string name, ColumnType type, int maxLength = 0);
    void open();  // keeps the rows it holds
    void close(); // keeps the rows too: a later open shows them again
    // Replaces every row with `rows` (each a value per field, in field order) and opens.
    void load(const std::vector<std::vector<QVariant>> &rows);
    std::vector<std::vector<QVariant>> rows() const;

protected:
    void storeRow(qsizetype, State, const std::vector<QVariant> &) override {}
    void eraseRow(qsizetype, const std::vector<QVariant> &) override {}
};

} // namespace toolkit
