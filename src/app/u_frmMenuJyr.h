#pragma once

#include <reports/AnalysisCatalogue.h>

#include <QWidget>

#include <map>
#include <memory>

class QPushButton;

namespace Ui {
class TfrmMenuJYR;
}

// The main menu, the main window of the program: "LogIn" and, once an operator has logged in,
// a button for every analysis of the catalogue, in the places their definitions give, each of
// which shows its analysis window.
class TfrmMenuJYR : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMenuJYR(const std::vector<reports::CatalogueEntry> &catalogue
                         = reports::analysisCatalogue(),
                         QWidget *parent = nullptr);
    ~TfrmMenuJYR() override;

    Ui::TfrmMenuJYR &ui() const { return *m_ui; }
    // The button of the catalogue's analysis at `entry`; null for one whose definition cannot be
    // read.
    QPushButton *analysisButton(std::size_t entry) const;

private slots:
    void btnLogClick();

private:
    void addAnalysisButtons(const std::vector<reports::CatalogueEntry> &catalogue);

    std::unique_ptr<Ui::TfrmMenuJYR> m_ui;
    std::map<std::size_t, QPushButton *> m_analysisButtons;
};
