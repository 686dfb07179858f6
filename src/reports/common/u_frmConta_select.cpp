/*
 * Builds a dialog around a read-only account query and registers it for frmConta_select(). Showing
 * it emits shown(), which runs FormShow() to load the rows through refreshOrOpen(). The dialog
 * must be constructed before the accessor is called.
 */
#include "u_frmConta_select.h"

#include "ui_u_frmConta_select.h"

#include <widgets/HandlerGuard.h>

#include "AccountPickerGrid.h"

#include <data/u_dmJyr.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTableView.h>

#include <QPushButton>

#include <stdexcept>

using toolkit::ColumnType;
using toolkit::db::FieldDefinition;

namespace {

// Not owned: it points to the dialog constructed last and is null again once that one is
// destroyed.
TfrmConta_select *instance = nullptr;

} // namespace

TfrmConta_select::TfrmConta_select(QWidget *parent)
    : QDialog(parent)
    , dsConta(dmJyr().pgConn)
    , m_ui(std::make_unique<Ui::TfrmConta_select>()) {
    m_ui->setupUi(this);
    dsConta.setObjectName(QStringLiteral("dsConta"));
    // The entries are lines of one statement: the comma after conts carries on to the next entry,
    // so rows sort by conts first and by conta within it.
    dsConta.setSql({QStringLiteral("select *"), QStringLiteral("from conta"),
                    QStringLiteral("where not discontinued "), QStringLiteral("order by conts,"),
                    QStringLiteral("conta"), QStringLiteral(";")});
    dsConta.setFieldDefinitions({
        FieldDefinition{
            .name = "conts", .type = ColumnType::Text, .maxLength = 7, .required = true},
        FieldDefinition{
            .name = "conta", .type = ColumnType::Text, .maxLength = 25, .required = true},
        FieldDefinition{
            .name = "moneda", .type = ColumnType::Text, .maxLength = 3, .required = true},
        FieldDefinition{
            .name = "den_conta", .type = ColumnType::Text, .maxLength = 100, .required = true},
    });
    dsConta.setReadOnly(true);
    reports::setUpPickerGrid(*m_ui->cxGrid1->tableView(), dsConta,
                             {QStringLiteral("conts"), QStringLiteral("conta"),
                              QStringLiteral("den_conta"), QStringLiteral("moneda")},
                             QStringLiteral("den_conta"));

    toolkit::connectHandler(this, &TfrmConta_select::shown, this, &TfrmConta_select::FormShow);
    connect(m_ui->cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    // Registered as the last step: if anything above throws, the destructor does not run, and a
    // pointer set earlier would be left dangling.
    instance = this;
}

TfrmConta_select::~TfrmConta_select() {
    // When a second dialog has taken over the registration, destroying the first must not clear
    // it.
    if (instance == this)
        instance = nullptr;
    // The grid goes with the controls, after the query it is bound to.
    m_ui->cxGrid1->tableView()->setDataSource(nullptr);
}

// Qt also delivers this event when a minimised window is restored, so the rows are loaded again
// then too.
void TfrmConta_select::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    emit shown();
}

void TfrmConta_select::FormShow() {
    reports::refreshOrOpen(dsConta);
}

TfrmConta_select &frmConta_select() {
    if (!instance)
        throw std::logic_error("the analytic-account picker has not been created");
    return *instance;
}
