/*
 * Builds a dialog around a read-only query of synthetic accounts, registers it for
 * frmConts_select() and gives callers the focused account through selectedConts(). Each show event
 * leads through shown() to FormShow(), which loads the rows. The query belongs to the dialog, so a
 * selection has to be read while the dialog exists.
 */
#include "u_frmConts_select.h"

#include "ui_u_frmConts_select.h"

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

TfrmConts_select *instance = nullptr;

} // namespace

TfrmConts_select::TfrmConts_select(QWidget *parent)
    : QDialog(parent)
    , dsConts(dmJyr().pgConn)
    , m_ui(std::make_unique<Ui::TfrmConts_select>()) {
    m_ui->setupUi(this);
    dsConts.setObjectName(QStringLiteral("dsConts"));
    dsConts.setSql({QStringLiteral("select *"), QStringLiteral("from conts"),
                    QStringLiteral("where not discontinued "), QStringLiteral("order by conts"),
                    QStringLiteral("    "), QStringLiteral(";")});
    // The statement selects every column of the table; these two are the ones the grid lists, and
    // selectedConts() looks up conts by this name.
    dsConts.setFieldDefinitions({
        FieldDefinition{
            .name = "conts", .type = ColumnType::Text, .maxLength = 7, .required = true},
        FieldDefinition{
            .name = "den_conts", .type = ColumnType::Text, .maxLength = 100, .required = true},
    });
    dsConts.setReadOnly(true);
    reports::setUpPickerGrid(*m_ui->cxGrid1->tableView(), dsConts,
                             {QStringLiteral("conts"), QStringLiteral("den_conts")},
                             QStringLiteral("den_conts"));

    toolkit::connectHandler(this, &TfrmConts_select::shown, this, &TfrmConts_select::FormShow);
    connect(m_ui->cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    instance = this;
}

TfrmConts_select::~TfrmConts_select() {
    // Only the registered dialog clears the pointer, so a newer one stays reachable.
    if (instance == this)
        instance = nullptr;
    // The grid goes with the controls, after the query it is bound to.
    m_ui->cxGrid1->tableView()->setDataSource(nullptr);
}

std::optional<QString> TfrmConts_select::selectedConts() const {
    const qsizetype row = m_ui->cxGrid1->tableView()->focusedDataRow();
    // The sign is tested before the cast below: -1 turned into std::size_t would become a huge row
    // index. The query must be open as well, since the value is read from its loaded data and not
    // from the grid.
    if (row < 0 || !dsConts.isOpen())
        return std::nullopt;
    return dsConts.data().value(std::size_t(row), dsConts.fieldIndex("conts")).toString();
}

void TfrmConts_select::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    emit shown();
}

void TfrmConts_select::FormShow() {
    reports::refreshOrOpen(dsConts);
}

TfrmConts_select &frmConts_select() {
    // Nothing is created on demand: a call before construction or after destruction ends here
    // instead of dereferencing null.
    if (!instance)
        throw std::logic_error("the synthetic-account picker has not been created");
    return *instance;
}
