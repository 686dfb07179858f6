/*
 * Keeps a line edit and one field of a data source in step, in both directions. Signals of the
 * source lead to showFieldValue, which writes the text; typing leads to storeText, which writes
 * the field and then shows what the source really holds. The flag m_storing breaks the circle,
 * since storing makes the source announce changes back to this edit. Without a source, or with an
 * inactive one, the edit is empty and read-only.
 */
#include "DataBoundLineEdit.h"

#include "DialogService.h"

#include <dataset/DataSource.h>

#include <QDoubleValidator>
#include <QIntValidator>
#include <QScopedValueRollback>
#include <QValidator>

#include <climits>
#include <exception>

namespace toolkit {

namespace {

// Accepts what a 64-bit integer field can hold, and a lone "-" on the way to it.
class BigIntValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The parse fails on overflow, so 9223372036854775807 is acceptable while 9223372036854775808
    // is refused as it is typed.
    State validate(QString &input, int &) const override {
        if (input.isEmpty() || input == QLatin1StringView("-"))
            return Intermediate;
        bool ok = false;
        input.toLongLong(&ok);
        return ok ? Acceptable : Invalid;
    }
};

} // namespace

DataBoundLineEdit::DataBoundLineEdit(QWidget *parent)
    : QLineEdit(parent) {
    // textEdited is emitted for the user's edits but not for setText, so showing a value does not
    // store it again.
    connect(this, &QLineEdit::textEdited, this, &DataBoundLineEdit::storeText);
    setReadOnly(true);
}

void DataBoundLineEdit::setDataSource(DataSource *source, std::string fieldName) {
    // Old connections go first: a former source would otherwise keep refreshing the edit, and its
    // destruction would clear the pointer to the new one.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    m_fieldName = std::move(fieldName);
    // Undoes the limits of the field bound before; 32767 is QLineEdit's own default length.
    setValidator(nullptr);
    setMaxLength(32767);
    if (m_source) {
        // column() reads both m_source and m_fieldName, so they must be assigned before this.
        const Column &field = m_source->data().column(column());
        switch (field.type()) {
        case ColumnType::Integer:
            setValidator(new QIntValidator(INT_MIN, INT_MAX, this));
            break;
        case ColumnType::BigInt:
            setValidator(new BigIntValidator(this));
            break;
        case ColumnType::Double:
            setValidator(new QDoubleValidator(this));
            break;
        default:
            if (field.maxLength() > 0)
                setMaxLength(field.maxLength());
            break;
        }
        auto refresh = [this] {
            showFieldValue();
        };
        m_connections = {
            connect(m_source, &DataSource::dataReset, this, refresh),
            connect(m_source, &DataSource::currentRowChanged, this, refresh),
            connect(m_source, &DataSource::stateChanged, this, refresh),
            connect(m_source, &DataSource::rowChanged, this,
                    [this](qsizetype row) {
                        // Changes to other rows do not concern this edit.
                        if (row == m_source->currentRow())
                            showFieldValue();
                    }),
            connect(m_source, &QObject::destroyed, this,
                    [this] {
                        // By the time destroyed is emitted the source's own members are gone, so
                        // the pointer is cleared before showFieldValue can use it.
                        m_source = nullptr;
                        m_connections.clear();
                        showFieldValue();
                    }),
        };
    }
    showFieldValue();
}

// Needs a source: callers check m_source first. The name is looked up afresh on each call, so no
// index is kept that could go stale.
int DataBoundLineEdit::column() const {
    return m_source->fieldIndex(m_fieldName);
}

void DataBoundLineEdit::showFieldValue() {
    if (m_storing)
        return;
    const bool active = m_source && m_source->isActive();
    setReadOnly(!active || m_source->isReadOnly());
    QString shown;
    if (active) {
        const QVariant value = m_source->fieldValue(column());
        if (value.isValid())
            shown = value.toString();
    }
    // setText moves the cursor to the end, so equal text is left alone and the cursor stays where
    // the user is typing.
    if (text() != shown)
        setText(shown);
}

void DataBoundLineEdit::storeText(const QString &typed) {
    if (!m_source || !m_source->isActive())
        return;
    QString text = typed;
    if (m_conversion && !text.isEmpty())
        text = m_conversion(text);
    // A conversion may shorten the text, so the old cursor position is capped: cursor 5 in a text
    // that becomes 3 characters long ends at 3.
    if (text != typed) {
        const int cursor = cursorPosition();
        setText(text);
        setCursorPosition(qMin(cursor, int(text.size())));
    }
    QVariant value;
    const ColumnType type = m_source->data().column(column()).type();
    if (!text.isEmpty() && !(isNumeric(type) && text == QLatin1StringView("-")))
        value = text;
    // If storing throws, the guard is released before the handler runs, so m_storing is false
    // again while the message is open.
    try {
        // The source announces the new row and the new value; this edit already shows them.
        const QScopedValueRollback guard(m_storing, true);
        m_source->setFieldValue(column(), value);
    } catch (const std::exception &error) {
        dialogs().error(window(), QString::fromUtf8(error.what()));
    }
    // Catches up on the refreshes skipped during storing; after a failure this puts the source's
    // value back in place of the typed text.
    showFieldValue();
}

} // namespace toolkit
