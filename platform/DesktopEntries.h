// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop menu entries, icons and the login autostart entry (freedesktop.org rules)
// for a program folder.
#include "core/AppPaths.h"
#include "core/Ports.h"

#include <QString>

namespace vekora {

struct XdgDirs {
    QString dataHome;    // $XDG_DATA_HOME or ~/.local/share
    QString configHome;  // $XDG_CONFIG_HOME or ~/.config
    static XdgDirs fromEnvironment();
};

// An Exec= argument quoted as desktop entries quote arguments.
QString desktopExecArgument(const QString& path);

// The entry that starts the board of this program folder, or with settingsScreen its
// settings launcher.
QString desktopEntry(const AppPaths& paths, bool settingsScreen);

// Writes the two menu entries and the program's icons into the user's data folder,
// pointing at this program folder (what a copied portable folder needs). Returns an
// error message, empty on success.
QString installDesktopEntries(const AppPaths& paths, const XdgDirs& dirs);

// Start at login: the XDG autostart entry of the user.
QString autostartEntryPath(const XdgDirs& dirs);
bool autostartEnabled(const XdgDirs& dirs);
// Adds or removes the entry; returns an error message, empty on success.
QString setAutostart(const AppPaths& paths, const XdgDirs& dirs, bool on);

// The user's autostart entry as the settings screen's port.
class XdgLoginStart final : public LoginStart {
public:
    XdgLoginStart(AppPaths paths, XdgDirs dirs) : paths_(std::move(paths)), dirs_(std::move(dirs)) {}
    bool enabled() override { return autostartEnabled(dirs_); }
    QString setEnabled(bool on) override { return setAutostart(paths_, dirs_, on); }

private:
    AppPaths paths_;
    XdgDirs dirs_;
};

}  // namespace vekora
