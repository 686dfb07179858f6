#pragma once

#include <reports/common/AnalysisForm.h>

#include <memory>

namespace reports {
class AccountStatementDrill;
}

// The trial balance of whole months of one year, grouped by class and synthetic account with
// their totals; a line opens the account statement of its account for the same period.
class TfrmBalantaVerificare : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmBalantaVerificare(QWidget *parent = nullptr);
    ~TfrmBalantaVerificare() override;

    reports::AccountStatementDrill &drill() const { return *m_drill; }

private:
    std::unique_ptr<reports::AccountStatementDrill> m_drill;

public:
    // The trial balance lines; its data source dsouBalantaVerificare is the grid view's binding
    // to it.
    toolkit::db::Query &dsBalantaVerificare;
};
