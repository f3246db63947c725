// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShiftJis.h"
#include "settings_ui/VoiceSets.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

#include "tests/fakes/QtPrinters.h"

using namespace vekora;
using vekora::test::TempDir;

namespace {

// Encodes as Shift JIS, since the scan must decode setdata.txt from those bytes to give back the
// Japanese names.
QByteArray sjis(const QString& s) { return toShiftJis(s).bytes; }

TEST(ScanVoiceSets, ListsFoldersWithSetdataAndSkipsTheRest) {
    TempDir app;
    app.write("koe/zirvo/setdata.txt", sjis(QStringLiteral("zirvo\r\nずぃるぼ\r\n250\r\n")));
    // The interval line " 1 8 0 ms" must still read as 180 (see slot 1): neither the spaces nor
    // the trailing unit stops it.
    app.write("koe/Bravo/setdata.txt", sjis(QStringLiteral("b\r\nブラボー\r\n 1 8 0 ms\r\n")));
    app.write("koe/nodata/a.wav", "RIFF");  // a folder without setdata.txt
    app.write("koe/plainfile", "x");         // a plain file
    app.write("koe/short/setdata.txt", sjis(QStringLiteral("only\r\nみじかい")));  // two lines
    app.write("koe/empty/setdata.txt", "");
    app.write("koe/dirdata/setdata.txt/inner", "x");  // setdata.txt is a folder: cannot be read as a file

    const VoiceSetTable t = ScanVoiceSets(app.file("koe"));
    // Four sets: Bravo, empty, short and zirvo. The folder without setdata.txt, the plain file and
    // the folder named setdata.txt are all skipped, while an empty setdata.txt still counts.
    ASSERT_EQ(t.VoiceSetCount, 4);
    // By name, ignoring case, as the old file system listed them.
    EXPECT_EQ(t.folder(1), "Bravo");
    EXPECT_EQ(t.name(1), QStringLiteral("ブラボー"));
    EXPECT_EQ(t.interval(1), 180);
    EXPECT_EQ(t.folder(2), "empty");
    // An empty setdata.txt gives an empty name and interval 0, not a skipped set.
    EXPECT_EQ(t.name(2), "");
    EXPECT_EQ(t.interval(2), 0);
    EXPECT_EQ(t.folder(3), "short");
    EXPECT_EQ(t.name(3), QStringLiteral("みじかい"));
    EXPECT_EQ(t.interval(3), 0);  // no third line: interval 0
    EXPECT_EQ(t.folder(4), "zirvo");
    EXPECT_EQ(t.interval(4), 250);
    // Slot 0 and slots past the count are empty.
    EXPECT_EQ(t.folder(0), "");
    EXPECT_EQ(t.folder(5), "");
    EXPECT_EQ(t.interval(0), 0);
}

TEST(ScanVoiceSets, ASetdataInTheKoeFolderItselfMakesDotAVoiceSet) {
    TempDir app;
    app.write("koe/setdata.txt", sjis(QStringLiteral("x\r\nどっと\r\n2.5\r\n")));
    app.write("koe/zirvo/setdata.txt", sjis(QStringLiteral("x\r\nずぃるぼ\r\n3.5\r\n")));
    const VoiceSetTable t = ScanVoiceSets(app.file("koe"));
    ASSERT_EQ(t.VoiceSetCount, 2);
    // The koe folder's own setdata.txt is listed under the folder name ".", ahead of zirvo.
    EXPECT_EQ(t.folder(1), ".");
    EXPECT_EQ(t.name(1), QStringLiteral("どっと"));
    EXPECT_EQ(t.interval(1), 2);  // halves to even
    EXPECT_EQ(t.folder(2), "zirvo");
    EXPECT_EQ(t.interval(2), 4);
}

TEST(ScanVoiceSets, NoKoeFolderGivesNoSets) {
    TempDir app;
    // A missing koe folder yields an empty table rather than an error.
    EXPECT_EQ(ScanVoiceSets(app.file("koe")).VoiceSetCount, 0);
}

TEST(ScanVoiceSets, ListsOnlyTheFirstHundredSets) {
    TempDir app;
    // Folders v000 to v102 are zero-padded so their name order matches their number. Only the
    // first 100 are kept, so slot 100 holds v099 with interval 99.
    for (int i = 0; i < 103; ++i)
        app.write(QStringLiteral("koe/v%1/setdata.txt").arg(i, 3, 10, QChar(u'0')),
                  sjis(QStringLiteral("x\r\nset%1\r\n%1\r\n").arg(i)));
    const VoiceSetTable t = ScanVoiceSets(app.file("koe"));
    ASSERT_EQ(t.VoiceSetCount, kMaxVoiceSets);
    EXPECT_EQ(t.folder(1), "v000");
    EXPECT_EQ(t.folder(100), "v099");
    EXPECT_EQ(t.interval(100), 99);
}

}  // namespace
