#pragma once

#include "AnalysisWindow.h"
// The controls' classes, for the code that reaches them through ui().
#include <grid/view/GridControl.h>
#include <widgets/ButtonEdit.h>
#include <widgets/DateEdit.h>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

#include <memory>

namespace reports {

struct FormLayout;

// The controls of an analysis window's form by their component names; null where the form has
// none of that name.
struct FormControls {
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr; // the title
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QGroupBox *cxGroupBox1 = nullptr;
    toolkit::DateEdit *cxDateEdit1 = nullptr;
    toolkit::DateEdit *cxDateEdit2 = nullptr;
    toolkit::ButtonEdit *cxButtonEdit1 = nullptr;
    QPushButton *btnCauta = nullptr;
    QPushButton *cxButton1 = nullptr;
    QPushButton *cxButton2 = nullptr;
    QPushButton *cxButton3 = nullptr;
    QPushButton *cxButton4 = nullptr;
    QPushButton *btnGrafic = nullptr;
    QFrame *Shape1 = nullptr;
    toolkit::grid::GridControl *cxGrid1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
};

// The window of any analysis: its form built from the definition's layout, and the analysis
// window that runs it. A window with controls of its own (the account statement's picker)
// derives from it and connects them.
class AnalysisForm : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisForm(const AnalysisDefinition &definition, QWidget *parent = nullptr);
    ~AnalysisForm() override;

    const FormControls &ui() const { return m_controls; }
    const AnalysisWindow &analysis() const { return *m_analysis; }
    AnalysisWindow &analysis() { return *m_analysis; }

private:
    FormControls m_controls;
    std::unique_ptr<AnalysisWindow> m_analysis;
};

// Builds the controls of `layout` on `window`, sized and named as the layout says, the Tab key
// going through them in the layout's order.
FormControls buildForm(QWidget *window, const FormLayout &layout);

} // namespace reports
