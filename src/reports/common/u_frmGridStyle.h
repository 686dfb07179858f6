#pragma once

#include <db/Query.h>
#include <grid/io/LayoutStorageOptions.h>

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QButtonGroup;

namespace Ui {
class TfrmGridStyle;
}
namespace toolkit::grid {
class GridTableView;
}

// The grid layout dialog: the saved layouts of one grid layout key, the saving of the current
// layout of the grid view into the chosen row and the restoring of a saved layout into the view.
// One instance lives for the whole run; the analysis windows hand it their view and key.
class TfrmGridStyle : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGridStyle(QWidget *parent = nullptr);
    ~TfrmGridStyle() override;

    // The layouts of the key v_grid_name, ordered by layout name.
    toolkit::db::Query ds_style;

    // Set by the caller before it shows the dialog.
    QString v_grid_name;
    QPointer<toolkit::grid::GridTableView> v_grid; // not owned

    // The layout button of an analysis window: the view and its key, then the dialog shown
    // modeless. While the dialog is open it loads the rows of the new key at once.
    void showFor(toolkit::grid::GridTableView &view, const QString &gridLayoutKey);

    // The layout file of save and restore: "grid.ini" in the Documents folder.
    static QString layoutFileName();

    // The layout stored in the current row, as a restore writes it to the layout file: fetched
    // from the server, which tells its size first, so that a layout larger than a layout may be
    // is refused (LayoutError) without being downloaded. Empty for no row or no stored layout.
    QByteArray storedLayout();

    Ui::TfrmGridStyle &ui() const { return *m_ui; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void FormShow();
    void FormClose();
    void btnSaveStyleClick();
    void btnRestaurareStyleClick();
    void cxRadioGroup1Click();

private:
    void ds_styleNewRecord();
    void ds_styleBeforePost();
    void ds_styleBeforeDelete();
    // The owner condition that every UPDATE and DELETE of ds_style carries, so that a row whose
    // owner changed since it was loaded is not reached.
    void bindOperator();
    toolkit::grid::GridTableView &requireGrid() const;

    std::unique_ptr<Ui::TfrmGridStyle> m_ui;
    QButtonGroup *m_filterItems = nullptr; // owned by the form
    toolkit::grid::LayoutStorageOptions m_storageOptions;
    QString m_rowIdentity; // the column that tells the table's rows apart: its key, or "ctid"
};

// The dialog of the run; one is created, owned by the application, when there is none yet.
TfrmGridStyle &frmGridStyle();
