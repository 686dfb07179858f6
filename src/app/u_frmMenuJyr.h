#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmMenuJYR;
}

// The main menu, the main window of the program: "LogIn" and, once an operator has logged in,
// the buttons of the analyses, each of which shows its analysis window.
class TfrmMenuJYR : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMenuJYR(QWidget *parent = nullptr);
    ~TfrmMenuJYR() override;

    Ui::TfrmMenuJYR &ui() const { return *m_ui; }

private slots:
    void btnLogClick();

private:
    std::unique_ptr<Ui::TfrmMenuJYR> m_ui;
};
