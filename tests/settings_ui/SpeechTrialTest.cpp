// SPDX-License-Identifier: GPL-3.0-or-later
// The trial runs the real rudora with the options it is given: measured on the
// sound rudora plays through SDL's disk driver.
#include "settings_ui/SpeechTrial.h"

#include "tests/fakes/SpeechMeasures.h"
#include "tests/fakes/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vekora {
namespace {

double trialSeconds(const Options& o, const test::TempDir& dir, const QString& name) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.file(name)).constData(), 1);
    unsetenv("SDL_DISKAUDIODELAY");  // the driver's own pace: real time
    SpeechTrial trial(QStringLiteral(RUDORA_PATH));
    EXPECT_EQ(trial.speak(o), QString());
    EXPECT_TRUE(trial.waitForEnd(60000));
    return test::soundingSeconds(test::speechFromRaw(dir.read(name), 44100, 2));
}

TEST(SpeechTrial, SpeaksTheSampleWithTheOptionsGiven) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::TempDir dir;
    const double plain = trialSeconds(Options{}, dir, QStringLiteral("plain.raw"));
    ASSERT_GT(plain, 1.0);
    EXPECT_GT(trialSeconds(Options{.SpeechRate = 50}, dir, QStringLiteral("slow.raw")), 1.5 * plain);
}

TEST(SpeechTrial, ANewTrialEndsTheOneStillSpeaking) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::TempDir dir;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SpeechTrial trial(QStringLiteral(RUDORA_PATH));
    ASSERT_EQ(trial.speak(Options{.SpeechRate = 50}), QString());
    const auto first = trial.processId();
    ASSERT_EQ(trial.speak(Options{}), QString());
    EXPECT_NE(trial.processId(), first);
    // The first is gone: no process of that id is ours any more.
    EXPECT_NE(::kill(pid_t(first), 0), 0);
    EXPECT_TRUE(trial.waitForEnd(60000));
}

}  // namespace
}  // namespace vekora
