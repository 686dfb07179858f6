#pragma once

#include <QLineEdit>

#include <functional>
#include <string>

namespace toolkit {

class DataSource;

// A text edit bound to one field of a data source's current row: it shows the field's value
// and stores every change the user types straight into the field (putting the row into edit
// mode, or starting a new row when the source has none). Emptied text stores a null. It can
// only be typed into while the source is open.
class DataBoundLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DataBoundLineEdit(QWidget *parent = nullptr);

    void setDataSource(DataSource *source, std::string fieldName);
    DataSource *dataSource() const { return m_source; }
    const std::string &fieldName() const { return m_fieldName; }

    // Turns typed text into what the field can hold (for instance the characters of an 8-bit
    // code page); the edit then shows the converted text.
    void setTextConversion(std::function<QString(const QString &)> conversion) {
        m_conversion = std::move(conversion);
    }

private:
    void showFieldValue();
    void storeText(const QString &typed);
    int column() const;

    DataSource *m_source = nullptr;
    std::string m_fieldName;
    std::function<QString(const QString &)> m_conversion;
    QList<QMetaObject::Connection> m_connections;
    bool m_storing = false;
};

} // namespace toolkit
