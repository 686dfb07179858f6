#include "SavedGridLayout.h"

#include <db/Connection.h>
#include <db/Query.h>
#include <db/TableKey.h>
#include <grid/io/LayoutStorage.h>

namespace reports {

std::optional<QByteArray> savedGridLayout(toolkit::db::Connection &connection,
                                          const QString &gridLayoutKey, const QString &name) {
    // The row created last among equals: by the table's primary key, else by its place.
    const QString key
        = toolkit::db::singleColumnPrimaryKey(connection, QStringLiteral("grid_style"));
    const QString newest
        = key.isEmpty() ? QStringLiteral("ctid") : toolkit::db::quotedIdentifier(key);
    toolkit::db::Query layout(connection);
    // The server tells the size first and sends the bytes only of a layout that may be restored:
    // a forged row of any size is refused without being downloaded.
    const QString limit = QString::number(toolkit::grid::layout_storage::maximumSize);
    layout.setSql({QStringLiteral("select octet_length(grid_style_bytea) as layout_size,"),
                   QStringLiteral("  case when octet_length(grid_style_bytea) <= ") + limit
                       + QStringLiteral(" then grid_style_bytea end as grid_style_bytea"),
                   QStringLiteral("from grid_style"), QStringLiteral("where grid_name = :pGrid"),
                   QStringLiteral("  and style_name = :pName"),
                   QStringLiteral("order by coalesce(discontinued, false), data_creare desc "
                                  "nulls last, ")
                       + newest + QStringLiteral(" desc"),
                   QStringLiteral("limit 1")});
    layout.setFieldDefinitions({{"layout_size", toolkit::ColumnType::Integer},
                                {"grid_style_bytea", toolkit::ColumnType::Bytes}});
    layout.setReadOnly(true);
    layout.setParameter(QStringLiteral("pGrid"), gridLayoutKey, toolkit::ColumnType::Text);
    layout.setParameter(QStringLiteral("pName"), name, toolkit::ColumnType::Text);
    layout.open();
    if (layout.isEmpty())
        return std::nullopt;
    const QVariant size = layout.fieldValue("layout_size");
    if (!size.isNull())
        toolkit::grid::layout_storage::expectSize(std::size_t(size.toLongLong()));
    return layout.fieldValue("grid_style_bytea").toByteArray();
}

} // namespace reports
