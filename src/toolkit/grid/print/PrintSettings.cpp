/*
 * Keeps print options in an INI file, one group per key: load() lays the values it can read over
 * the options it is given, and save() writes them back under the same names and words. Both open
 * the file for the one call, and both do nothing for an empty key. `openEveryGroup` and
 * `keyFields` are not kept, so load() returns them as they came.
 */
#include "PrintSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace toolkit::grid {

namespace {

struct Paper {
    const char *name;
    QPageSize::PageSizeId id;
};

// These names are what the file holds, so a renamed entry makes a paper kept earlier unknown to
// load().
constexpr Paper papers[] = {{"A4", QPageSize::A4},
                            {"A3", QPageSize::A3},
                            {"A5", QPageSize::A5},
                            {"Letter", QPageSize::Letter},
                            {"Legal", QPageSize::Legal}};

} // namespace

PrintSettings::PrintSettings(QString file)
    : m_file(std::move(file)) {}

QString PrintSettings::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/jyr/print.conf");
}

PrintOptions PrintSettings::load(const QString &key, PrintOptions defaults) const {
    if (key.isEmpty())
        return defaults;
    const QSettings settings(m_file, QSettings::IniFormat);
    // The same place that beginGroup() gives in save(): key "sales" has its paper at
    // "sales/paper".
    const QString group = key + u'/';
    const QString orientation = settings.value(group + "orientation").toString();
    if (orientation == QStringLiteral("portrait"))
        defaults.orientation = QPageLayout::Portrait;
    else if (orientation == QStringLiteral("landscape"))
        defaults.orientation = QPageLayout::Landscape;
    const QString paper = settings.value(group + "paper").toString();
    for (const Paper &known : papers) {
        if (paper == QLatin1String(known.name))
            defaults.paper = known.id;
    }
    // Compared as text, because QVariant::toBool() takes almost any other word for true, where the
    // default has to stay.
    const auto flag = [&](const char *name, bool &value) {
        const QString text = settings.value(group + QLatin1String(name)).toString();
        if (text == QStringLiteral("true") || text == QStringLiteral("false"))
            value = text == QStringLiteral("true");
    };
    flag("fit_to_width", defaults.fitToWidth);
    flag("page_totals", defaults.pageTotals);
    bool ok = false;
    const double minimum = settings.value(group + "minimum_points").toDouble(&ok);
    // A missing value or one that is no number leaves `ok` false; a size outside 4 to 20, such as
    // 0 or 200, is passed over too.
    if (ok && minimum >= 4 && minimum <= 20)
        defaults.minimumPoints = minimum;
    return defaults;
}

void PrintSettings::save(const QString &key, const PrintOptions &options) const {
    if (key.isEmpty())
        return;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(key);
    settings.setValue("orientation", options.orientation == QPageLayout::Portrait
                                         ? QStringLiteral("portrait")
                                         : QStringLiteral("landscape"));
    for (const Paper &known : papers) {
        if (known.id == options.paper)
            settings.setValue("paper", QLatin1String(known.name));
    }
    settings.setValue("fit_to_width", options.fitToWidth);
    settings.setValue("page_totals", options.pageTotals);
    settings.setValue("minimum_points", options.minimumPoints);
    settings.endGroup();
    settings.sync();
}

} // namespace toolkit::grid
