#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vekora {

AppPaths::AppPaths(QString appDir) : app_(QDir::cleanPath(std::move(appDir))) {}

AppPaths AppPaths::fromRunningExecutable() {
    if (QCoreApplication::instance()) return AppPaths(QCoreApplication::applicationDirPath());
    return AppPaths(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2));
}

}  // namespace vekora
