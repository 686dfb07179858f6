/*
 * Helpers around an analysis definition: looking up its export buttons, checking its form, making
 * grid columns and summaries, and reading its statement. formProblems() gathers its findings as
 * messages for the caller to act on, whereas queryText() throws when it cannot open its file. No
 * state is kept between calls.
 */
#include "AnalysisDefinition.h"

#include <QFile>

#include <stdexcept>

namespace reports {

// The first match wins, and null means no such button. The pointer leads into `exports`, so it is
// valid only while the definition lives and that vector is not changed.
const ExportButton *AnalysisDefinition::exportButton(const QString &button) const {
    for (const ExportButton &candidate : exports) {
        if (candidate.button == button)
            return &candidate;
    }
    return nullptr;
}

QStringList formProblems(const AnalysisDefinition &definition) {
    QStringList problems;
    const auto need = [&](const QString &name, const char *what) {
        if (!hasControl(definition.form, name))
            problems.append(QStringLiteral("the window %1 has no %2 %3")
                                .arg(definition.form.name, QLatin1String(what), name));
    };
    if (definition.form.name.isEmpty())
        problems.append(QStringLiteral("the window of %1 has no name").arg(definition.commandName));
    need(QStringLiteral("Label3"), "title");
    need(QStringLiteral("cxDateEdit1"), "date edit");
    need(QStringLiteral("cxDateEdit2"), "date edit");
    need(QStringLiteral("cxGrid1"), "grid");
    need(definition.searchButton, "button");
    for (const ExportButton &button : definition.exports)
        need(button.button, "button");
    // An empty name means the window has no such control, so only a named one is required; the
    // account parameter below works the same way.
    if (!definition.layoutButton.isEmpty())
        need(definition.layoutButton, "button");
    if (definition.groupChart)
        need(QStringLiteral("btnGrafic"), "button");
    if (!definition.accountParameter.isEmpty())
        need(QStringLiteral("cxButtonEdit1"), "account edit");
    const QStringList stops = tabStops(definition.form);
    // A repeated name is reported once per occurrence: the stops A, B, A give the message for A
    // twice, and removeDuplicates() below leaves one. It also merges the messages when two
    // definition entries name the same missing button.
    for (const QString &name : stops) {
        if (stops.count(name) > 1)
            problems.append(QStringLiteral("the window %1 has two controls %2")
                                .arg(definition.form.name, name));
    }
    problems.removeDuplicates();
    return problems;
}

std::vector<toolkit::grid::GridColumn> gridColumns(const QStringList &fields,
                                                   const QHash<QString, QString> &captions) {
    std::vector<toolkit::grid::GridColumn> columns;
    columns.reserve(std::size_t(fields.size()));
    for (const QString &field : fields) {
        toolkit::grid::GridColumn column;
        column.field = field;
        // A field absent from `captions` gets an empty caption, which leaves the field name as the
        // heading.
        column.caption = captions.value(field);
        columns.push_back(column);
    }
    return columns;
}

std::vector<toolkit::grid::GridColumn>
gridColumnsOf(const std::vector<toolkit::db::FieldDefinition> &fields) {
    QStringList names;
    for (const toolkit::db::FieldDefinition &field : fields)
        names << QString::fromStdString(field.name);
    return gridColumns(names);
}

toolkit::grid::SummaryItem sumOf(const QString &field, const QString &format) {
    return {toolkit::grid::SummaryKind::Sum, field, {}, format};
}

QStringList queryText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the query text " + path.toStdString() + " is missing");
    QString text = QString::fromUtf8(file.readAll());
    // The line feed that ends the last line would otherwise split off an extra empty entry:
    // "a\nb\n" becomes "a\nb" and gives two entries, not three. Only one is removed, so a blank
    // line at the end of the statement is kept.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace reports
