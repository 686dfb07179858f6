#include "u_frmGridStyle.h"

#include "GridLayoutDialogHook.h"
#include "ui_u_frmGridStyle.h"

#include <data/u_dmJyr.h>
#include <db/TableKey.h>
#include <grid/engine/GridEngine.h>
#include <grid/io/LayoutStorage.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/core/WaitCursor.h>
#include <widgets/HandlerGuard.h>
#include <widgets/Navigator.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>

#include <stdexcept>

using toolkit::ColumnType;
using toolkit::db::FieldDefinition;
using toolkit::grid::GridColumn;
using toolkit::grid::GridTableView;

namespace {

// Set by the constructor and cleared by the destructor, so frmGridStyle() creates a new dialog
// after the old one is gone.
TfrmGridStyle *instance = nullptr;

const QString modifyRefused
    = QStringLiteral("Nu puteti modifica o inregistare creata de alt emitent!");
const QString deleteRefused
    = QStringLiteral("Nu puteti sterge o inregistare creata de alt emitent!");

GridColumn column(const char *field, bool visible, bool editable, const QString &caption = {}) {
    GridColumn result;
    result.field = QString::fromLatin1(field);
    result.caption = caption;
    result.visible = visible;
    result.editable = editable;
    return result;
}

// The operator code as stored in the row: a row without one belongs to nobody who is logged in.
bool createdByOperator(const QVariant &emitent) {
    return !emitent.isNull() && emitent.toString() == dmJyr().glUser;
}

QByteArray readWholeFile(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    return file.readAll();
}

// Replaces the whole content of the file. QFile buffers its writes, so a full disk may show only
// at the flush; a short write and a failed flush therefore throw just as a failed open does.
void writeWholeFile(const QString &fileName, const QByteArray &bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
}

} // namespace

TfrmGridStyle::TfrmGridStyle(QWidget *parent)
    : QDialog(parent)
    , ds_style(dmJyr().pgConn)
    , m_ui(std::make_unique<Ui::TfrmGridStyle>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmGridStyle"));
    ds_style.setObjectName(QStringLiteral("ds_style"));
    // clang-format off
    ds_style.setSql({
        QStringLiteral("select grid_name,"),
        QStringLiteral("style_name,"),
        QStringLiteral("data_creare,"),
        QStringLiteral("emitent,"),
        QStringLiteral("grid_style_string,"),
        QStringLiteral("discontinued,"),
        // The list goes without the layouts' bytes, which a forged row could make of any size:
        // a restore fetches those of its one row, once the server has told their size.
        QStringLiteral("null::bytea as grid_style_bytea,"),
        QStringLiteral("grid_Style_lo"),
        QStringLiteral("from grid_style "),
        QStringLiteral("where grid_name = :pGrid "),
        QStringLiteral("order by style_name"),
        QStringLiteral(";"),
    });
    // clang-format on
    ds_style.setFieldDefinitions({
        FieldDefinition{"grid_name", ColumnType::Text, 30},
        FieldDefinition{"style_name", ColumnType::Text, 50},
        FieldDefinition{"data_creare", ColumnType::Date},
        FieldDefinition{"emitent", ColumnType::Text, 100},
        FieldDefinition{"grid_style_string", ColumnType::Text},
        FieldDefinition{"discontinued", ColumnType::Boolean},
        FieldDefinition{"grid_style_bytea", ColumnType::Bytes},
        FieldDefinition{"grid_style_lo", ColumnType::BigInt},
    });
    ds_style.setRequiredFieldsCheck(false);
    // Where the row is reached by its place and its values, the bytes, which the list does not
    // hold, are left out of the match.
    ds_style.setUpdateTable(QStringLiteral("grid_style"),
                            {QStringLiteral("grid_name"), QStringLiteral("style_name"),
                             QStringLiteral("data_creare"), QStringLiteral("emitent"),
                             QStringLiteral("grid_style_string"), QStringLiteral("discontinued"),
                             QStringLiteral("grid_style_lo")});
    ds_style.onNewRecord = [this] {
        ds_styleNewRecord();
    };
    ds_style.beforePost = [this] {
        ds_styleBeforePost();
    };
    ds_style.beforeDelete = [this] {
        ds_styleBeforeDelete();
    };

    GridTableView &view = *m_ui->cxGrid1->tableView();
    view.setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    view.setDataSource(&ds_style);
    view.engine().setColumns({
        column("style_name", true, true),
        column("grid_name", false, false),
        column("data_creare", true, false),
        column("emitent", true, false),
        column("grid_style_string", false, false),
        column("discontinued", true, true, QStringLiteral("inactiv")),
    });
    view.engine().setColumnWidth(view.engine().columnIndex(QStringLiteral("style_name")), 220);
    view.engine().setColumnWidth(view.engine().columnIndex(QStringLiteral("emitent")), 120);
    view.setGridStyleSheet(&dmJyr().StandardJYR);
    view.setGroupByBoxVisible(false);
    view.setFilterRowVisible(false);
    view.setFilterBoxVisible(false);
    view.setIndicatorVisible(true);
    view.setNavigatorVisible(true);
    view.navigator()->setInfoPanelVisible(true);
    view.navigator()->setButtonVisible(toolkit::Navigator::Button::Post, false);
    view.navigator()->setButtonAllowed(toolkit::Navigator::Button::Post, false);
    m_ui->cxGrid1->setFocusProxy(view.table());

    m_filterItems = new QButtonGroup(this);
    m_filterItems->addButton(m_ui->cxRadioGroup1Item0, 0);
    m_filterItems->addButton(m_ui->cxRadioGroup1Item1, 1);
    m_filterItems->addButton(m_ui->cxRadioGroup1Item2, 2);

    toolkit::connectHandler(m_filterItems, &QButtonGroup::idClicked, this,
                            &TfrmGridStyle::cxRadioGroup1Click);
    toolkit::connectHandler(m_ui->btnSaveStyle, &QPushButton::clicked, this,
                            &TfrmGridStyle::btnSaveStyleClick);
    toolkit::connectHandler(m_ui->btnRestaurareStyle, &QPushButton::clicked, this,
                            &TfrmGridStyle::btnRestaurareStyleClick);

    // A fixed border, centred on the desktop.
    setFixedSize(sizeHint().expandedTo(size()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    instance = this;
    reports::setGridLayoutDialog(
        [this](GridTableView &grid, const QString &key) { showFor(grid, key); });
}

TfrmGridStyle::~TfrmGridStyle() {
    // Only the dialog registered last may withdraw the pointer and the handler, since an older one
    // would otherwise remove those of its successor.
    if (instance == this) {
        instance = nullptr;
        reports::setGridLayoutDialog({});
    }
    // The grid goes with the controls, after the query it is bound to.
    m_ui->cxGrid1->tableView()->setDataSource(nullptr);
}

// Save and restore share this one file for all grids, so a restore overwrites what the last save
// left in it. The lasting copy of a layout is the one in the table.
QString TfrmGridStyle::layoutFileName() {
    return dmJyr().glUserDocsPath + QDir::separator() + QStringLiteral("grid.ini");
}

// The key and the view are set before show(), because showEvent calls FormShow at once and that
// reads v_grid_name. A dialog that is already visible gets no new show event, hence the direct
// call.
void TfrmGridStyle::showFor(GridTableView &view, const QString &gridLayoutKey) {
    v_grid_name = gridLayoutKey;
    v_grid = &view;
    if (isVisible()) {
        // The key in the label, the rows listed and the view acted on belong together.
        FormShow();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TfrmGridStyle::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Reloading then would drop a row that is still being edited.
    if (!event->spontaneous())
        FormShow();
}

void TfrmGridStyle::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    // Minimising is not closing.
    if (!event->spontaneous())
        FormClose();
}

void TfrmGridStyle::FormShow() {
    m_storageOptions = toolkit::grid::LayoutStorageOptions::all();
    if (ds_style.isOpen())
        ds_style.close();
    // Two layouts of a key may share a name and a day: the table's primary key tells them
    // apart, whatever its name; without one, the row's place together with the values read.
    const QString key
        = toolkit::db::singleColumnPrimaryKey(dmJyr().pgConn, QStringLiteral("grid_style"));
    m_rowIdentity = key.isEmpty() ? QStringLiteral("ctid") : toolkit::db::quotedIdentifier(key);
    ds_style.setRowIdentity(m_rowIdentity, key.isEmpty());
    ds_style.setParameter(QStringLiteral("pGrid"), v_grid_name, ColumnType::Text);
    bindOperator();
    ds_style.open();
    // The filter choice stays as the user left it, over the rows just loaded.
    cxRadioGroup1Click();
    m_ui->cxLabel1->setText(v_grid_name);
}

void TfrmGridStyle::FormClose() {
    // An unposted new or edited row goes with the rows.
    ds_style.close();
}

void TfrmGridStyle::btnSaveStyleClick() {
    // Checked before anything else, so that without a view neither the file nor the row is
    // touched.
    GridTableView &grid = requireGrid();
    const QString fileName = layoutFileName();
    reports::WaitCursor hourglass;
    // The layout is stored under the view's object name, and restoring looks it up by the same
    // name; both also use the options set in FormShow.
    toolkit::grid::layout_storage::storeToFile(grid.engine(), fileName, grid.objectName(),
                                               m_storageOptions);
    ds_style.edit();
    ds_style.setFieldValue("grid_style_string", QStringLiteral(" "));
    // Saving into a row marked as inactive makes it active again.
    ds_style.setFieldValue("discontinued", false);
    ds_style.setFieldValue("grid_style_bytea", readWholeFile(fileName));
    // The owner is checked here, through ds_styleBeforePost; for a row of another operator the
    // exception leaves this method and the row is not written.
    ds_style.post();
}

void TfrmGridStyle::btnRestaurareStyleClick() {
    GridTableView &grid = requireGrid();
    const QString fileName = layoutFileName();
    // The bytes go to the file as they are stored: the layout text is ASCII (UTF-8 for names
    // outside it), so passing it through the 8-bit code page and back would change nothing
    // that we wrote, and would only damage what we did not.
    writeWholeFile(fileName, storedLayout());
    reports::WaitCursor hourglass;
    toolkit::grid::layout_storage::restoreFromFile(grid.engine(), fileName, grid.objectName(),
                                                   m_storageOptions);
}

QByteArray TfrmGridStyle::storedLayout() {
    const qsizetype row = ds_style.currentRow();
    if (row < 0)
        return {};
    // Bytes saved from this dialog, posted or not, are at hand; a new row has no others.
    const QVariant local = ds_style.fieldValue("grid_style_bytea");
    const QString identity = ds_style.rowIdentityValue(row);
    if (!local.isNull() || ds_style.state() == toolkit::DataSource::State::Insert
        || identity.isEmpty())
        return local.toByteArray();
    const QString limit = QString::number(toolkit::grid::layout_storage::maximumSize);
    toolkit::db::Query layout(dmJyr().pgConn);
    layout.setSql({QStringLiteral("select octet_length(grid_style_bytea) as layout_size,"),
                   QStringLiteral("  case when octet_length(grid_style_bytea) <= ") + limit
                       + QStringLiteral(" then grid_style_bytea end as grid_style_bytea"),
                   QStringLiteral("from grid_style"),
                   QStringLiteral("where ") + m_rowIdentity + QStringLiteral("::text = :pRow")});
    layout.setFieldDefinitions(
        {{"layout_size", ColumnType::Integer}, {"grid_style_bytea", ColumnType::Bytes}});
    layout.setReadOnly(true);
    layout.setParameter(QStringLiteral("pRow"), identity, ColumnType::Text);
    layout.open();
    if (layout.isEmpty())
        throw std::runtime_error("Restore failed: the row was not found");
    const QVariant size = layout.fieldValue("layout_size");
    if (!size.isNull())
        toolkit::grid::layout_storage::expectSize(std::size_t(size.toLongLong()));
    return layout.fieldValue("grid_style_bytea").toByteArray();
}

void TfrmGridStyle::cxRadioGroup1Click() {
    toolkit::grid::GridEngine &engine = m_ui->cxGrid1->tableView()->engine();
    const int discontinued = engine.columnIndex(QStringLiteral("discontinued"));
    const toolkit::grid::GridEngine::UpdateBatch batch(engine);
    engine.clearFilter();
    // For example, id 0 keeps the rows whose discontinued is False. Id 2, or -1 when no button is
    // checked, leaves the filter cleared and inactive.
    switch (m_filterItems->checkedId()) {
    case 0:
        engine.setFilterText(discontinued, QStringLiteral("False"));
        engine.setFilterActive(true);
        break;
    case 1:
        engine.setFilterText(discontinued, QStringLiteral("True"));
        engine.setFilterActive(true);
        break;
    default:
        engine.setFilterActive(false);
        break;
    }
}

// Fills in what the user cannot type, as these columns are hidden or not editable. The key makes
// the row appear in the next load, and the operator code lets it pass the owner check on post.
void TfrmGridStyle::ds_styleNewRecord() {
    ds_style.setFieldValue("grid_name", v_grid_name);
    ds_style.setFieldValue("data_creare", QDate::currentDate());
    ds_style.setFieldValue("emitent", dmJyr().glUser);
}

// The check here gives the user a clear message from the values loaded; the condition bound
// afterwards makes the database test the owner again at the moment of the update.
void TfrmGridStyle::ds_styleBeforePost() {
    if (!createdByOperator(ds_style.fieldValue("emitent")))
        throw std::runtime_error(modifyRefused.toStdString());
    bindOperator();
}

void TfrmGridStyle::ds_styleBeforeDelete() {
    if (!createdByOperator(ds_style.fieldValue("emitent")))
        throw std::runtime_error(deleteRefused.toStdString());
    bindOperator();
}

// Called before each load, post and delete, so the condition carries the operator logged in at
// that time and not the one from when the dialog was created.
void TfrmGridStyle::bindOperator() {
    ds_style.setUpdateCondition(QStringLiteral("emitent = :operator"),
                                {{QStringLiteral("operator"), dmJyr().glUser}});
}

// v_grid is a QPointer and turns null when the view is destroyed, so this also throws when the
// analysis window has closed while the modeless dialog stayed open.
GridTableView &TfrmGridStyle::requireGrid() const {
    if (!v_grid)
        throw std::logic_error("the grid layout dialog was shown without a grid view");
    return *v_grid;
}

// The constructor stores the new dialog in instance, which is why the result of new serves only
// for the connection. It has no parent, so deleteLater on aboutToQuit is what ends it.
TfrmGridStyle &frmGridStyle() {
    if (!instance) {
        // Owned by the application: it goes when the message loop ends.
        auto *created = new TfrmGridStyle();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, created, &QObject::deleteLater);
    }
    return *instance;
}
