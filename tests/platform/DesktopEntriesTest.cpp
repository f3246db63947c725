// SPDX-License-Identifier: GPL-3.0-or-later
// Menu entries for a copied program folder, and the login autostart entry.
#include "platform/DesktopEntries.h"
#include "tests/fakes/QtPrinters.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vekora {
namespace {

using test::TempDir;

TEST(DesktopExecArgument, QuotesAsDesktopEntriesDo) {
    struct Case {
        const char* path;
        const char* quoted;
    };
    for (const Case& c : {Case{"/opt/vekora/vekora", R"("/opt/vekora/vekora")"},
                          Case{"/media/USB STICK/vekora", R"("/media/USB STICK/vekora")"},
                          Case{"/a$b/`c`/d\"e/f\\g", R"("/a\\$b/\\`c\\`/d\\"e/f\\\\g")"},
                          Case{"/100%/vekora", R"("/100%%/vekora")"}}) {
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.quoted)) << c.path;
    }
}

// The fixture builds a program folder whose name holds a space and non-ASCII text, with a
// sys/icons set. The data and config folders point into the temp tree, so nothing is written to
// the user's real folders.
class Entries : public ::testing::Test {
protected:
    void SetUp() override {
        app = tmp.file("stick/会話 aid");
        ASSERT_TRUE(tmp.write("stick/会話 aid/sys/icons/vekora.svg", "<svg/>"));
        // Each PNG holds its own size as text, so a copied icon shows which size it came from.
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            ASSERT_TRUE(tmp.write(QStringLiteral("stick/会話 aid/sys/icons/vekora-%1.png").arg(size), QByteArray::number(size)));
        dirs = {tmp.file("data"), tmp.file("config")};
    }
    TempDir tmp;
    QString app;
    XdgDirs dirs;
};

TEST_F(Entries, MenuEntriesAndIconsPointAtThisFolder) {
    // An empty string is success; anything else is the reason for the failure.
    ASSERT_EQ(installDesktopEntries(AppPaths(app), dirs), QString());
    const QString board = QString::fromUtf8(tmp.read("data/applications/vekora.desktop"));
    const QString settings = QString::fromUtf8(tmp.read("data/applications/vekora-settings.desktop"));
    EXPECT_TRUE(board.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
    // Exec quotes the folder path because of its space, while Path carries the same folder
    // unquoted.
    EXPECT_TRUE(board.contains(QStringLiteral("\nExec=\"") + app + QStringLiteral("/vekora\"\n")));
    EXPECT_TRUE(board.contains(QStringLiteral("\nPath=") + app + u'\n'));
    EXPECT_TRUE(board.contains(QStringLiteral("\nIcon=vekora\n")));
    EXPECT_TRUE(settings.contains(QStringLiteral("\nExec=\"") + app + QStringLiteral("/設定\"\n")));
    // Reading "48" here proves the 48-pixel file, and not another size, went to the 48x48 folder.
    EXPECT_EQ(tmp.read("data/icons/hicolor/48x48/apps/vekora.png"), QByteArray("48"));
    EXPECT_EQ(tmp.read("data/icons/hicolor/scalable/apps/vekora.svg"), QByteArray("<svg/>"));
}

TEST_F(Entries, WithoutIconsItSaysWhat) {
    ASSERT_TRUE(QDir(app + QStringLiteral("/sys/icons")).removeRecursively());
    // With the icons folder gone, the returned message names the missing SVG.
    EXPECT_TRUE(installDesktopEntries(AppPaths(app), dirs).contains(QStringLiteral("vekora.svg")));
}

TEST_F(Entries, AutostartIsAddedAndRemoved) {
    EXPECT_FALSE(autostartEnabled(dirs));
    ASSERT_EQ(setAutostart(AppPaths(app), dirs, true), QString());
    EXPECT_TRUE(autostartEnabled(dirs));
    EXPECT_TRUE(QString::fromUtf8(tmp.read("config/autostart/vekora.desktop"))
                    .contains(QStringLiteral("\nExec=\"") + app + QStringLiteral("/vekora\"\n")));
    ASSERT_EQ(setAutostart(AppPaths(app), dirs, false), QString());
    EXPECT_FALSE(autostartEnabled(dirs));
    // Turning autostart off a second time still counts as success.
    EXPECT_EQ(setAutostart(AppPaths(app), dirs, false), QString());  // already off
}

// Installed, the entry names the installed program (as the README says), not the
// link in the user's own folder, which a start must be able to make again.
TEST_F(Entries, InstalledTheAutostartEntryStartsTheInstalledProgram) {
    // With the marker file beside the program, resolve gives paths whose perUser() holds, as
    // asserted below.
    ASSERT_TRUE(tmp.write("usr/lib/vekora/vekora-installed", ""));
    ASSERT_TRUE(tmp.write("usr/lib/vekora/vekora", "#!"));
    const AppPaths installed = AppPaths::resolve(tmp.file("usr/lib/vekora"), tmp.file("data"));
    ASSERT_TRUE(installed.perUser());
    ASSERT_EQ(setAutostart(installed, dirs, true), QString());
    const QString entry = QString::fromUtf8(tmp.read("config/autostart/vekora.desktop"));
    // Exec names the program in the resolved folder, while Path is appDir(), which is checked
    // separately.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"") + tmp.file("usr/lib/vekora/vekora") + QStringLiteral("\"\n")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nPath=") + installed.appDir() + u'\n'));
}

}  // namespace
}  // namespace vekora
