#pragma once
// The program folder <app> and the paths inside it, resolved in one place.
#include <QString>

namespace vekora {

class AppPaths {
public:
    // <app> is the folder of the running vekora executable.
    static AppPaths fromRunningExecutable();
    explicit AppPaths(QString appDir);

    const QString& appDir() const { return app_; }
    QString sysDir() const { return app_ + QStringLiteral("/sys"); }
    QString jisyoDir() const { return app_ + QStringLiteral("/jisyo"); }
    QString koeDir() const { return app_ + QStringLiteral("/koe"); }
    QString defaultSettingsPath() const { return sysDir() + QStringLiteral("/sysfile.ini"); }
    QString rudoraPath() const { return sysDir() + QStringLiteral("/rudora"); }
    QString vekoraPath() const { return app_ + QStringLiteral("/vekora"); }

private:
    QString app_;
};

}  // namespace vekora
