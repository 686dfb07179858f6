#pragma once

#include <QLineEdit>

class QAction;

namespace toolkit {

// A text edit with an ellipsis button at its right end (an account edit whose button opens a
// picker). Ctrl+Enter presses the button too.
class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    QAction *button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_button;
};

} // namespace toolkit
