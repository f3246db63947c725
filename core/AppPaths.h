// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program folder <app> and the paths inside it, resolved in one place.
#include <QString>

namespace vekora {

class AppPaths {
public:
    // A file of this name beside the executable marks a system-wide installation:
    // its folder is read-only, and each user works in a program folder of their own.
    static constexpr const char* kInstalledMarker = "vekora-installed";

    // <app> is the folder of the running vekora executable, or, when that folder is
    // an installation, the user's own program folder (created and completed here).
    static AppPaths fromRunningExecutable();
    // The same rule for a given executable folder and data home ($XDG_DATA_HOME or
    // ~/.local/share); the user's folder is <dataHome>/vekora.
    static AppPaths resolve(const QString& exeDir, const QString& dataHome);
    // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    static QString userDataHome();
    explicit AppPaths(QString appDir);

    const QString& appDir() const { return app_; }
    // The folder of the installed read-only program data; the program folder itself
    // for a portable folder.
    const QString& installDir() const { return install_; }
    bool perUser() const { return app_ != install_; }
    QString sysDir() const { return app_ + QStringLiteral("/sys"); }
    QString jisyoDir() const { return app_ + QStringLiteral("/jisyo"); }
    QString koeDir() const { return app_ + QStringLiteral("/koe"); }
    QString defaultSettingsPath() const { return sysDir() + QStringLiteral("/sysfile.ini"); }
    QString rudoraPath() const { return sysDir() + QStringLiteral("/rudora"); }
    QString vekoraPath() const { return app_ + QStringLiteral("/vekora"); }
    QString iconDir() const { return install_ + QStringLiteral("/sys/icons"); }
    // Why the user's own program folder cannot be used (it is a file, a link
    // that leads nowhere, or cannot be created), for a person to mend; empty when
    // it can. The board does not start without it.
    const QString& unusable() const { return unusable_; }

private:
    AppPaths(QString appDir, QString installDir);
    QString app_;
    QString install_;
    QString unusable_;
};

}  // namespace vekora
