#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QToolButton;

namespace toolkit {

class DataSource;
class RecordCursor;

// The record navigator: a bar of buttons over a data source (first, prior, next, last, insert,
// delete, edit, post, cancel, refresh) and an information panel "N / M" (the position of the
// current record and the number of records, written without words so that it reads the same
// in every language). Each button is enabled as the source's state allows; the owner can also
// hide a button or switch it off for good. Errors of the source (a veto of its owner) are shown
// through the dialog service, and the source stays as the veto left it.
class Navigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int buttonCount = 10;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    // Walks the records in the cursor's order instead of the source's; not owned.
    void setRecordCursor(RecordCursor *cursor);
    // What the refresh button does (re-running a query); without it the button stays disabled.
    void setRefreshHandler(std::function<void()> handler);

    // The edit buttons (insert to cancel) show only over a source that is not read-only.
    void setButtonVisible(Button which, bool visible);
    bool isButtonVisible(Button which) const;
    // A button switched off stays disabled whatever the source's state.
    void setButtonAllowed(Button which, bool allowed);
    void setInfoPanelVisible(bool visible);

    QToolButton *button(Button which) const;
    QString infoText() const;

public slots:
    // Re-reads the source's state and the cursor's position.
    void updateState();

signals:
    // A button did its work (after the source has changed).
    void buttonClicked(toolkit::Navigator::Button button);

private:
    void press(Button which);
    void run(Button which);
    qsizetype position() const;
    qsizetype count() const;

    DataSource *m_source = nullptr;
    RecordCursor *m_cursor = nullptr;
    std::function<void()> m_refresh;
    std::array<QToolButton *, buttonCount> m_buttons{};
    std::array<bool, buttonCount> m_allowed{};
    std::array<bool, buttonCount> m_shown{};
    QLabel *m_info = nullptr;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace toolkit
