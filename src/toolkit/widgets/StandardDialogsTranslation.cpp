/*
 * Loads a Romanian translator for Qt's texts and installs it on the application, which must exist
 * first.
 */
#include "StandardDialogsTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace toolkit {

bool installRomanianQtTranslation() {
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return false;
    auto *translator = new QTranslator(application);
    // The embedded resource is tried only when the system's file fails to load.
    const bool loaded = translator->load(QStringLiteral("qtbase_ro"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                        || translator->load(QStringLiteral(":/translations/qtbase_ro.qm"));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused translator would stay with its parent until the application ends.
        delete translator;
        return false;
    }
    return true;
}

} // namespace toolkit
