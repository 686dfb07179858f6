/*
 * Gives a finished temporary file its permissions first and renames it over the target second, so
 * that the file has them from the moment it appears under the target's name.
 */
#include "FileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace toolkit::grid {

namespace {

std::filesystem::path nativePath(const QString &name) {
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

QFileDevice::Permissions newFilePermissions() {
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadUser | QFileDevice::WriteUser
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther;
#ifndef Q_OS_WIN
    // umask() returns the mask only by setting a new one, so it is set to 0 and put back at once.
    // A mask of 022 clears the write bits of group and others: 0666 becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (mask & S_IWGRP)
        permissions &= ~QFileDevice::WriteGroup;
    if (mask & S_IRGRP)
        permissions &= ~QFileDevice::ReadGroup;
    if (mask & S_IWOTH)
        permissions &= ~QFileDevice::WriteOther;
    if (mask & S_IROTH)
        permissions &= ~QFileDevice::ReadOther;
#endif
    return permissions;
}

} // namespace

QString replaceFile(const QString &temporary, const QString &target) {
    const QFileInfo existing(target);
    QFile::setPermissions(temporary,
                          existing.exists() ? existing.permissions() : newFilePermissions());
    std::error_code error;
    // std::filesystem::rename() replaces an existing target, which QFile::rename() refuses to do;
    // the overload with an error_code reports failure without throwing.
    std::filesystem::rename(nativePath(temporary), nativePath(target), error);
    return error ? QString::fromStdString(error.message()) : QString();
}

} // namespace toolkit::grid
