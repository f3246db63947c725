// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopEntries.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vekora {
namespace {

// Uses the variable only when it holds an absolute path; unset, empty or relative values fall back
// to the home folder, e.g. XDG_DATA_HOME=data gives <home>/.local/share.
QString homeOr(const char* var, const char* fallback) {
    const QString v = qEnvironmentVariable(var);
    if (QDir::isAbsolutePath(v)) return QDir::cleanPath(v);
    return QDir::homePath() + u'/' + QLatin1String(fallback);
}

// Pixel sizes; each needs a vekora-<size>.png in the icon folder, which goes to
// hicolor/<size>x<size>/apps/vekora.png.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Makes the parent folders, then writes the UTF-8 text atomically; returns the failure message, or
// an empty string on success.
QString write(const QString& path, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return QStringLiteral("cannot create the folder of ") + path;
    if (auto err = writeFileAtomically(path, text.toUtf8())) return *err;
    return {};
}

// Same contract as write(), for copying an existing file over its destination.
QString copyReplacing(const QString& from, const QString& to) {
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) return QStringLiteral("cannot create the folder of ") + to;
    if (!copyFileAtomically(from, to)) return QStringLiteral("cannot copy ") + from + QStringLiteral(" to ") + to;
    return {};
}

}  // namespace

XdgDirs XdgDirs::fromEnvironment() { return {homeOr("XDG_DATA_HOME", ".local/share"), homeOr("XDG_CONFIG_HOME", ".config")}; }

QString desktopExecArgument(const QString& path) {
    // Inside a quoted argument ", `, $ and \ take a backslash; the entry's string
    // rules then double every backslash. % is doubled for the field codes.
    QString q;
    for (QChar c : path) {
        if (c == u'\\') {
            // A backslash gets four: one escape inside the quotes, and that pair doubled by the
            // entry's string rules.
            q += QStringLiteral("\\\\\\\\");
            continue;
        }
        // Example: /opt/50%$ becomes "/opt/50%%\\$" inside the quotes.
        if (c == u'"' || c == u'`' || c == u'$') q += QStringLiteral("\\\\");
        if (c == u'%') q += u'%';
        q += c;
    }
    return u'"' + q + u'"';
}

QString desktopEntry(const AppPaths& paths, bool settingsScreen) {
    // Installed, the entry starts the installed program, not the link in the user's
    // folder: it still starts (and makes the folder again) when that folder is gone.
    const QString programDir = paths.perUser() ? paths.installDir() : paths.appDir();
    const QString program = programDir + (settingsScreen ? QStringLiteral("/設定") : QStringLiteral("/vekora"));
    QString e = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    if (settingsScreen) {
        e += QStringLiteral(
            "Name=Vekora settings\nName[ja]=Vekora 設定\n"
            "Comment=Opens Vekora on its settings screen\nComment[ja]=Vekora の設定画面を開く\n");
    } else {
        e += QStringLiteral(
            "Name=Vekora\nName[ja]=Vekora（会話補助）\n"
            "Comment=Japanese conversation aid for switch and mouse users\n"
            "Comment[ja]=スイッチやマウスで使う会話補助\n");
    }
    e += QStringLiteral("Exec=") + desktopExecArgument(program) + u'\n';
    // The working directory is always the program folder, even when Exec= points at the installed
    // program.
    e += QStringLiteral("Path=") + paths.appDir() + u'\n';
    e += QStringLiteral("Icon=vekora\nTerminal=false\n");
    e += settingsScreen ? QStringLiteral("Categories=Accessibility;Settings;\n") : QStringLiteral("Categories=Accessibility;Utility;\n");
    return e;
}

// Stops at the first failure, leaving files already written in place: the two entries, the
// scalable icon, then each PNG size.
QString installDesktopEntries(const AppPaths& paths, const XdgDirs& dirs) {
    const QString apps = dirs.dataHome + QStringLiteral("/applications/");
    for (const auto& [file, settings] : {std::pair{"vekora.desktop", false}, std::pair{"vekora-settings.desktop", true}})
        if (QString err = write(apps + QLatin1String(file), desktopEntry(paths, settings)); !err.isEmpty()) return err;
    const QString icons = dirs.dataHome + QStringLiteral("/icons/hicolor/");
    const QString src = paths.iconDir() + u'/';
    if (QString err = copyReplacing(src + QStringLiteral("vekora.svg"), icons + QStringLiteral("scalable/apps/vekora.svg")); !err.isEmpty())
        return err;
    for (int size : kIconSizes) {
        const QString name = QStringLiteral("vekora-%1.png").arg(size);
        // Size 48, for example, copies vekora-48.png to hicolor/48x48/apps/vekora.png.
        const QString to = icons + QStringLiteral("%1x%1/apps/vekora.png").arg(size);
        if (QString err = copyReplacing(src + name, to); !err.isEmpty()) return err;
    }
    return {};
}

QString autostartEntryPath(const XdgDirs& dirs) { return dirs.configHome + QStringLiteral("/autostart/vekora.desktop"); }

// Only the file's existence counts; its contents are not checked.
bool autostartEnabled(const XdgDirs& dirs) { return QFileInfo::exists(autostartEntryPath(dirs)); }

QString setAutostart(const AppPaths& paths, const XdgDirs& dirs, bool on) {
    const QString path = autostartEntryPath(dirs);
    // Login starts the board's entry, never the settings launcher.
    if (on) return write(path, desktopEntry(paths, false));
    // An entry that is already missing counts as success.
    if (QFileInfo::exists(path) && !QFile::remove(path)) return QStringLiteral("cannot remove ") + path;
    return {};
}

}  // namespace vekora
