#include "AccountStatementDrill.h"

#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/SearchTurns.h>
#include <reports/core/AnalysisRun.h>
#include <widgets/DateEdit.h>
#include <widgets/HandlerGuard.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace reports {

namespace {

const QString statementName = QStringLiteral("frmFisaDeContAnalitica");

template<typename Control>
Control &controlOf(QWidget &window, const QString &name) {
    auto *control = window.findChild<Control *>(name);
    if (!control)
        throw std::logic_error("the account statement window has no " + name.toStdString());
    return *control;
}

// The first data row of `conta` among the rows of the statement; -1 when none.
qsizetype firstLineOf(const toolkit::db::Query &statement, const QString &conta) {
    if (!statement.isOpen())
        return -1;
    const int column = statement.data().columnIndex("conta");
    const std::string wanted = conta.toStdString();
    for (std::size_t row = 0; column >= 0 && row < statement.data().rowCount(); ++row) {
        if (!statement.data().column(column).isNull(row)
            && statement.data().column(column).text(row) == wanted)
            return qsizetype(row);
    }
    return -1;
}

// The focus on the first line of `conta` in the statement, its lines read down from the top of
// the grid; nothing when it has none.
void focusFirstLine(const AnalysisWindow &statement, const QString &conta) {
    const qsizetype line = firstLineOf(statement.run().query(), conta);
    if (line < 0)
        return;
    toolkit::grid::GridTableView &grid = statement.view();
    grid.focusDataRow(line);
    grid.table()->scrollTo(grid.table()->currentIndex(), QAbstractItemView::PositionAtTop);
    grid.table()->setFocus(Qt::OtherFocusReason);
}

} // namespace

std::optional<StatementTarget> statementTarget(const AnalysisRun &balance, qsizetype dataRow) {
    const toolkit::db::Query &rows = balance.query();
    const std::optional<SearchInput> &searched = balance.searched();
    if (!searched || !rows.isOpen() || dataRow < 0
        || std::size_t(dataRow) >= rows.data().rowCount())
        return std::nullopt;
    const int conts = rows.data().columnIndex("conts");
    const int conta = rows.data().columnIndex("conta");
    if (conts < 0 || conta < 0 || rows.data().column(conts).isNull(std::size_t(dataRow)))
        return std::nullopt;
    const auto text = [&rows, dataRow](int column) {
        const std::string_view value = rows.data().column(column).text(std::size_t(dataRow));
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    };
    return StatementTarget{
        text(conts), text(conta),
        periodToWrite(balance.definition().rules, *searched->first, *searched->second)};
}

AccountStatementDrill::AccountStatementDrill(QObject *parent)
    : QObject(parent) {}

QWidget *AccountStatementDrill::statementWindow() {
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == statementName)
            return window;
    }
    return nullptr;
}

void AccountStatementDrill::open(const StatementTarget &target) {
    QWidget *window = statementWindow();
    if (!window)
        throw std::logic_error("the program has no account statement window");
    if (SearchTurns::busy()) {
        // The one connection is another search's until it ends: this one's turn comes after,
        // and is given back at once for the statement's own search to take.
        SearchTurns::request(this, [this, target] {
            SearchTurns::end();
            QTimer::singleShot(0, this, [this, target] {
                toolkit::runHandler([this, &target] { open(target); });
            });
        });
        return;
    }
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    controlOf<toolkit::DateEdit>(*window, QStringLiteral("cxDateEdit1"))
        .setDate(target.period.first);
    controlOf<toolkit::DateEdit>(*window, QStringLiteral("cxDateEdit2"))
        .setDate(target.period.last);
    controlOf<QLineEdit>(*window, QStringLiteral("cxButtonEdit1")).setText(target.conts);
    // As the user presses "Cauta": the statement's own checks, progress and errors.
    controlOf<QAbstractButton>(*window, QStringLiteral("btnCauta")).click();

    const auto *analysis = window->findChild<AnalysisWindow *>();
    if (!analysis)
        throw std::logic_error("the account statement window has no analysis");
    if (!analysis->isSearching()) {
        focusFirstLine(*analysis, target.conta);
        return;
    }
    // A search longer than a moment ends from the event loop: the line is found once it has,
    // in the turn that comes after it.
    const QPointer<const AnalysisWindow> statement(analysis);
    SearchTurns::request(this, [statement, conta = target.conta] {
        SearchTurns::end();
        if (statement)
            focusFirstLine(*statement, conta);
    });
}

} // namespace reports
