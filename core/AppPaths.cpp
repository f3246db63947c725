// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppPaths.h"

#include "core/UserFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vekora {

AppPaths::AppPaths(QString appDir) : app_(QDir::cleanPath(std::move(appDir))), install_(app_) {}

AppPaths::AppPaths(QString appDir, QString installDir)
    : app_(QDir::cleanPath(std::move(appDir))), install_(QDir::cleanPath(std::move(installDir))) {}

QString AppPaths::userDataHome() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(xdg)) return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

AppPaths AppPaths::resolve(const QString& exeDir, const QString& dataHome) {
    if (!QFileInfo::exists(exeDir + u'/' + QLatin1String(kInstalledMarker))) return AppPaths(exeDir);
    const QString user = QDir::cleanPath(dataHome + QStringLiteral("/vekora"));
    // A folder with some files missing is still used, as a portable folder with
    // missing files is; one that is no folder at all is not.
    AppPaths paths(user, exeDir);
    paths.unusable_ = completeUserFolder(exeDir, user);
    return paths;
}

AppPaths AppPaths::fromRunningExecutable() {
    const QString exeDir = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    return resolve(exeDir, userDataHome());
}

}  // namespace vekora
