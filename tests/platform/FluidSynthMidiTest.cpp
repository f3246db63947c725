// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FluidSynthMidi.h"

#include "tests/fakes/TempDir.h"
#include "tests/fakes/WaitFor.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace vekora {
namespace {

double peakOf(FluidSynthMidi& m, int frames) {
    std::vector<float> buf(512 * 2);
    double peak = 0;
    for (int done = 0; done < frames; done += 512) {
        std::fill(buf.begin(), buf.end(), 0.0f);
        if (!m.render(buf.data(), 512)) continue;
        for (float v : buf) peak = std::max(peak, double(std::fabs(v)));
    }
    return peak;
}

TEST(FluidSynthMidi, PianoNoteIsAudibleAndEnds) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    FluidSynthMidi m(FluidSynthMidi::defaultSoundFont(), 44100);
    EXPECT_EQ(m.deviceCount(), 1);  // counts before the bank has loaded
    ASSERT_TRUE(m.waitUntilLoaded());
    ASSERT_TRUE(m.open());
    EXPECT_EQ(peakOf(m, 4410), 0.0) << "silence before any note";

    m.shortMessage(0xC0);                               // program 0, piano
    m.shortMessage(0x90 | (85 << 8) | (120 << 16));     // note 85, velocity 120
    const double peak = peakOf(m, 4410);
    EXPECT_GT(peak, 0.05) << "the note is too quiet";
    EXPECT_LT(peak, 1.0) << "the note clips";

    m.shortMessage(0x90 | (85 << 8));                   // velocity 0 ends it
    peakOf(m, 44100);
    EXPECT_LT(peakOf(m, 4410), 1e-3) << "the note did not end";
}

TEST(FluidSynthMidi, ClosedOutputIgnoresMessages) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    FluidSynthMidi m(FluidSynthMidi::defaultSoundFont(), 44100);
    ASSERT_TRUE(m.waitUntilLoaded());
    m.shortMessage(0x90 | (85 << 8) | (120 << 16));  // never opened
    EXPECT_EQ(peakOf(m, 4410), 0.0);
    ASSERT_TRUE(m.open());
    m.close();
    m.shortMessage(0x90 | (85 << 8) | (120 << 16));
    EXPECT_EQ(peakOf(m, 4410), 0.0);
}

// The bank is large: it loads when the first message needs it, and that message
// is played once it has.
TEST(FluidSynthMidi, TheBankLoadsOnlyWhenAMessageNeedsIt) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    FluidSynthMidi m(FluidSynthMidi::defaultSoundFont(), 44100);
    ASSERT_TRUE(m.open());
    EXPECT_FALSE(m.loadStarted());
    EXPECT_FALSE(m.sounding());
    m.shortMessage(0x90 | (85 << 8) | (120 << 16));
    EXPECT_TRUE(m.loadStarted());
    EXPECT_TRUE(m.sounding()) << "the note waits for the bank";
    ASSERT_TRUE(test::waitFor([&] { return peakOf(m, 441) > 0.01; }, 15000));
}

// A held bank does not load for a message; the message waits, and sounds once
// the hold is released (the first-start jingle while the board paints).
TEST(FluidSynthMidi, AHeldBankLoadsAtTheReleaseAndTheWaitingMessageSounds) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    FluidSynthMidi m(FluidSynthMidi::defaultSoundFont(), 44100);
    m.holdLoading();
    ASSERT_TRUE(m.open());
    m.prepare();
    m.shortMessage(0x90 | (85 << 8) | (120 << 16));
    EXPECT_FALSE(m.loadStarted());
    EXPECT_TRUE(m.sounding()) << "the note was dropped";
    m.releaseLoading();
    EXPECT_TRUE(m.loadStarted());
    ASSERT_TRUE(test::waitFor([&] { return peakOf(m, 441) > 0.01; }, 15000));

    // Released with nothing asked for: nothing loads.
    FluidSynthMidi idle(FluidSynthMidi::defaultSoundFont(), 44100);
    idle.holdLoading();
    idle.releaseLoading();
    EXPECT_FALSE(idle.loadStarted());
}

// Messages sent for later play in the order they are due, not the order sent:
// a note-off due after its note-on ends it.
TEST(FluidSynthMidi, MessagesForLaterPlayWhenDue) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    FluidSynthMidi m(FluidSynthMidi::defaultSoundFont(), 44100);
    ASSERT_TRUE(m.waitUntilLoaded());
    ASSERT_TRUE(m.open());
    m.shortMessageAfter(0x90 | (85 << 8), 40);
    m.shortMessageAfter(0x90 | (85 << 8) | (120 << 16), 0);
    ASSERT_TRUE(test::waitFor([&] { return peakOf(m, 441) > 0.01; }));
    // Rendering lets the released note fade; a held one would ring on.
    ASSERT_TRUE(test::waitFor([&] {
        peakOf(m, 4410);
        return !m.sounding();
    }));

    // A close drops what was sent for later.
    m.shortMessageAfter(0x90 | (85 << 8) | (120 << 16), 30000);
    EXPECT_TRUE(m.sounding());
    m.close();
    EXPECT_FALSE(m.sounding());
}

TEST(FluidSynthMidi, MissingSoundBankMeansNoDevice) {
    FluidSynthMidi m(QStringLiteral("/nonexistent/bank.sf2"), 44100);
    EXPECT_EQ(m.deviceCount(), 0);
    EXPECT_FALSE(m.open());
    EXPECT_FALSE(m.waitUntilLoaded());
    m.shortMessage(0x90 | (85 << 8) | (120 << 16));  // harmless
}

TEST(FluidSynthMidi, DamagedSoundBankMeansNoDevice) {
    test::TempDir dir;
    ASSERT_TRUE(dir.write(QStringLiteral("damaged.sf2"), QByteArray("RIFF\x04\0\0\0sfbk", 12)));
    FluidSynthMidi m(dir.file(QStringLiteral("damaged.sf2")), 44100);
    EXPECT_FALSE(m.waitUntilLoaded());
    EXPECT_EQ(m.deviceCount(), 0);
}

}  // namespace
}  // namespace vekora
