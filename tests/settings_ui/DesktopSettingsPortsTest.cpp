// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings screen's desktop ports decide themselves: whether the user's
// files may change (the folder's lock) and whether a recording can be played.
#include "platform/SingleInstance.h"
#include "settings_ui/DesktopSettingsPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/WavBytes.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vekora;

namespace {

TEST(DesktopSettingsPorts, TheUsersFilesMayChangeOnlyWhileNoBoardOfTheFolderHoldsItsLock) {
    test::TempDir app;
    const QString lockPath = SingleInstanceLock::defaultPathFor(app.path());
    auto board = std::make_unique<SingleInstanceLock>(lockPath);
    SingleInstanceLock screensLock(lockPath);
    DesktopSettingsPorts screen(AppPaths(app.path()), &screensLock);

    ASSERT_TRUE(board->tryAcquire());
    EXPECT_FALSE(screen.mayChangeState());
    EXPECT_FALSE(screensLock.held());

    board.reset();  // the board ended
    EXPECT_TRUE(screen.mayChangeState());
    EXPECT_TRUE(screensLock.held()) << "kept, so that no board starts while the screen changes the files";
    EXPECT_TRUE(screen.mayChangeState());

    // The board's own screen: this process holds the lock already.
    DesktopSettingsPorts boardsScreen(AppPaths(app.path()), nullptr);
    EXPECT_TRUE(boardsScreen.mayChangeState());
}

TEST(DesktopSettingsPorts, ARecordingIsPlayableExactlyWhenTheAudioOutputCanDecodeIt) {
    test::TempDir app;
    const DesktopSettingsPorts ports(AppPaths(app.path()), nullptr);
    EXPECT_TRUE(ports.playable(test::constantWav16(1, 22050, 2205, 3000)));
    EXPECT_TRUE(ports.playable(test::constantWav16(2, 48000, 480, -200)));
    EXPECT_FALSE(ports.playable(QByteArray("RIFF\x04\0\0\0WAVE", 12)));
    EXPECT_FALSE(ports.playable(QByteArray()));
}

}  // namespace
