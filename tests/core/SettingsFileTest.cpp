// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SettingsFile.h"
#include "core/Modes.h"
#include "core/ShiftJis.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

// The 23 default lines, exactly as the file holds them.
QByteArray defaultFileBytes() {
    // The first line is the version stamp in double quotes, so the expected bytes follow whatever
    // stamp the running build reports rather than a fixed text.
    const QString stamp = currentVersionStamp();
    QStringList l;
    l << u'"' + stamp + u'"' << "5" << "1000" << "\"zirvo\"" << "250"
      << "170,170,200,255,255,255,0,0,0,100,100,250"
      << "0,0,250,255,255,255,0,0,0,255,90,90"
      << "0,0,250,255,255,255,0,0,0,255,90,90"
      << "0,\"" + StandardLayoutText + "\",\"" + StandardLayoutText + "\""
      << "#TRUE#" << "0" << "#FALSE#" << "#FALSE#,#FALSE#,#TRUE#" << "0,#FALSE#" << "10,0" << "#FALSE#,0"
      << QStringLiteral("\"ことば１\"") << QStringLiteral("\"ことば２\"") << QStringLiteral("\"ことば３\"")
      << QStringLiteral("\"ことば４\"") << QStringLiteral("\"ことば５\"") << "#TRUE#" << "#TRUE#";
    QByteArray b;
    // Every line is encoded to Shift-JIS on its own and ends in CR LF, so 23 lines give 23 CR LF
    // pairs and no other separator.
    for (const QString& s : l) b += toShiftJis(s).bytes + "\r\n";
    return b;
}

// Splitting on LF alone leaves the CR at the end of each piece, so a line taken from here and
// joined back with LF rebuilds the CR LF ending.
QList<QByteArray> lines(const QByteArray& b) {
    QList<QByteArray> out = b.split('\n');
    // A file ending in a line break leaves one empty piece after the last LF; dropping it makes a
    // 23-line file give exactly 23 entries.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// Moves fields off their defaults and includes awkward values: a negative voice interval, a layout
// holding a full-width space and ♪, an empty keyword and a keyword containing a comma. A round
// trip that drops or splits such a value fails.
Settings nonDefault() {
    Settings s;
    s.OperationMode = operationMode::TwoSplit;
    s.ScanInterval = 650;
    s.VoiceSet = QStringLiteral("こえ２");
    s.VoiceInterval = -3;
    s.color(4) = {1, 2, 3};
    s.color(12) = {0, 128, 255};
    s.LayoutChoice = 1;
    s.UserLayout = QStringLiteral("あ　いう　♪s1k2");
    s.ActiveLayout = s.UserLayout;
    s.UseJoystickSwitch = false;
    s.SystemWaitSeconds = 0.25;
    s.ShutdownOnExit = true;
    s.ClipboardCopy = true;
    s.AppendAppCode = true;
    s.BackgroundProcessing = false;
    s.FeedbackSound = feedbackSound::ReadAloud;
    s.PauseOnAxisChange = true;
    s.CandidateLimit = 20;
    s.DictionaryPriority = dictionaryPriority::UserFirst;
    s.ShowLogo = true;
    s.VoiceOutput = voiceOutput::KeyBord;
    s.QuickKeywords = {QStringLiteral("おはよう　ございます"), QStringLiteral(""), QStringLiteral("a,b"),
                       QStringLiteral("みず"), QStringLiteral("トイレ")};
    s.WordLog = false;
    s.DoubleClickControl = false;
    return s;
}

}  // namespace

TEST(SettingsFile, DefaultsAreWrittenByteForByte) {
    // Both the default record's bytes and the line count are checked, so an extra or missing item
    // on any line shows up as a byte difference.
    EXPECT_EQ(formatSettings(Settings{}), defaultFileBytes());
    EXPECT_EQ(lines(defaultFileBytes()).size(), 23);
}

TEST(SettingsFile, SaveAndLoadRoundTripEveryField) {
    TempDir dir;
    int jingles = 0;
    // The third argument is counted each time the file calls it; a complete, matching file must
    // not call it at all.
    SettingsFile file(dir.path(), dir.file("sys/sysfile.ini"), [&] { ++jingles; });
    const Settings written = nonDefault();
    // An empty string from save means success; any other text is the failure message, as the
    // failure tests below expect.
    ASSERT_EQ(QString(), file.save(written));
    Settings read;
    const auto r = file.load(read);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(jingles, 0);
    EXPECT_EQ(read, written);
    // A second save of the same record gives the same bytes.
    const QByteArray first = dir.read("sys/sysfile.ini");
    ASSERT_EQ(QString(), file.save(read));
    EXPECT_EQ(dir.read("sys/sysfile.ini"), first);
}

TEST(SettingsFile, MissingFileGivesDefaultsAndOneJingle) {
    TempDir dir;
    int jingles = 0;
    SettingsFile file(dir.path(), dir.file("sys/sysfile.ini"), [&] { ++jingles; });
    // Starts from non-default values, so the test shows that loading a missing file resets the
    // fields rather than leaving them as they were.
    Settings s = nonDefault();
    file.load(s);
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(jingles, 1);
    // The sys folder under the program folder exists after the load even though no file was found.
    EXPECT_TRUE(QFileInfo(dir.file("sys")).isDir());
}

TEST(SettingsFile, FileCutAfterEachLineKeepsWhatWasRead) {
    const QList<QByteArray> full = lines(formatSettings(nonDefault()));
    // Items read from the file when it holds only the first n lines.
    const int itemsAfterLine[24] = {0, 0, 1, 2, 3, 4, 16, 28, 40, 43, 44, 45, 46, 49, 51, 53, 55, 56, 57, 58, 59, 60, 61, 62};
    for (int n = 0; n <= 23; ++n) {
        QByteArray cut;
        // full[i] still ends in CR, so appending LF gives back the original CR LF lines; a cut of
        // 0 lines is an empty buffer.
        for (int i = 0; i < n; ++i) cut += full[i] + '\n';
        Settings s;
        const auto r = parseSettings(cut, s);
        EXPECT_EQ(r.fieldsRead, itemsAfterLine[n]) << "lines " << n;
        // Any file shorter than 23 lines is incomplete and calls the jingle once; only the full
        // file is silent.
        EXPECT_EQ(r.complete, n == 23) << "lines " << n;
        EXPECT_EQ(r.jingles, n == 23 ? 0 : 1) << "lines " << n;
    }
    // Cut after line 9: layouts and colours from the file, the rest defaults.
    QByteArray nine;
    // Nine lines reach through the layout line, so the colours and the user layout come from the
    // file. Every later field, such as the joystick switch, the voice output and the first
    // keyword, keeps its default.
    for (int i = 0; i < 9; ++i) nine += full[i] + '\n';
    Settings s;
    parseSettings(nine, s);
    EXPECT_EQ(s.UserLayout, nonDefault().UserLayout);
    EXPECT_EQ(s.color(12), (Rgb{0, 128, 255}));
    EXPECT_TRUE(s.UseJoystickSwitch);
    EXPECT_EQ(s.VoiceOutput, voiceOutput::InternalVoice);
    EXPECT_EQ(s.QuickKeywords[0], QStringLiteral("ことば１"));
}

TEST(SettingsFile, DamagedItemStopsTheReadThere) {
    struct Case {
        int line;             // 1-based line to replace
        const char* content;  // what it becomes
        int fieldsRead;
    };
    const Case cases[] = {
        {2, "five", 0},      {3, "1e3", 1},          {10, "yes", 43},
        {11, "0,5", 45},     {14, "2,maybe", 50},    {16, "#TRUE#,x", 54},
        {5, "99999999999", 3},
    };
    for (const Case& c : cases) {
        QList<QByteArray> l = lines(formatSettings(nonDefault()));
        // Each replacement keeps the CR, so only the content of that one line differs from a good
        // file.
        l[c.line - 1] = QByteArray(c.content) + '\r';
        Settings s;
        const auto r = parseSettings(l.join('\n') + '\n', s);
        EXPECT_FALSE(r.complete) << c.content;
        EXPECT_EQ(r.jingles, 1) << c.content;
        EXPECT_EQ(r.fieldsRead, c.fieldsRead) << c.content;
        // The read stops at the damaged item, so WordLog, near the end of the file, keeps the
        // default it had before the read, not the file's false.
        EXPECT_EQ(s.WordLog, true) << c.content;  // a later field keeps its default
    }
}

TEST(SettingsFile, ForeignStampJinglesButReadsAll) {
    QList<QByteArray> l = lines(formatSettings(nonDefault()));
    // Only the stamp changes; the stamp line holds no item, so every item still loads and the
    // mismatch costs just one jingle.
    l[0] = "\" 0 9 1\"\r";
    Settings s;
    auto r = parseSettings(l.join('\n') + '\n', s);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.jingles, 1);
    EXPECT_EQ(s, nonDefault());
    // Foreign and short: two jingles.
    r = parseSettings(l.mid(0, 5).join('\n') + '\n', s);
    EXPECT_EQ(r.jingles, 2);
}

TEST(SettingsFile, FilesFromElsewhereLoad) {
    QList<QByteArray> l = lines(formatSettings(Settings{}));
    l[10] = "0.5\r";                        // line 11
    l[12] = "#true#, #False#,#TRUE#\r";     // other case, blank after a comma
    l[1] = "3";                              // a bare LF line end
    Settings s;
    auto r = parseSettings(l.join('\n') + '\n', s);
    EXPECT_TRUE(r.complete);
    EXPECT_DOUBLE_EQ(s.SystemWaitSeconds, 0.5);
    EXPECT_EQ(s.OperationMode, operationMode::TwoSwitchManic);
    EXPECT_TRUE(s.ClipboardCopy);
    EXPECT_FALSE(s.AppendAppCode);
}

TEST(SettingsFile, DoubleQuoteAndUnencodableCharactersAreReplacedNotCorrupting) {
    Settings s;
    // A straight double quote would end the quoted field early, so the writer replaces it; the
    // read-back shows the full-width form.
    s.QuickKeywords[0] = QStringLiteral("he said \"hi\"");
    s.QuickKeywords[1] = QStringLiteral("한글😀");
    Settings read;
    const auto r = parseSettings(formatSettings(s), read);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(read.QuickKeywords[0], QStringLiteral("he said ＂hi＂"));
    // Each of the three characters without a Shift-JIS form becomes one ？. Keyword 2 and WordLog
    // after them still match, so the replacement did not shift later items.
    EXPECT_EQ(read.QuickKeywords[1], QStringLiteral("？？？"));
    EXPECT_EQ(read.QuickKeywords[2], s.QuickKeywords[2]);
    EXPECT_EQ(read.WordLog, s.WordLog);
}

// A layout is read by byte position: whatever a cell holds, the file must give
// back 60 two-byte cells in their places, with 終 where it was.
TEST(SettingsFile, LayoutCellsKeepTheirPlaceWhateverTheyHold) {
    // Splits the Shift-JIS bytes into two-byte pairs and decodes each pair on its own, so a cell
    // is one full-width character or two half-width ones.
    auto cellsOf = [](const QString& layout) {
        const QByteArray b = toShiftJis(layout).bytes;
        QStringList cells;
        for (int i = 0; i * 2 < b.size(); ++i) cells << fromShiftJis(b.mid(i * 2, 2));
        return cells;
    };
    QStringList cells = cellsOf(StandardLayoutText);
    ASSERT_EQ(cells.size(), 60);
    ASSERT_EQ(cells[54], QStringLiteral("終"));
    // Cells 1 to 5 get contents that could break the line or the quoting: a half-width quote, CR
    // LF, a character without a Shift-JIS form, two quotes, and a letter with LF.
    cells[1] = QStringLiteral("\"a");        // a half-width double quote
    cells[2] = QStringLiteral("\r\n");       // a line break
    cells[3] = QStringLiteral("😀");         // no Shift-JIS form
    cells[4] = QStringLiteral("\"\"");
    cells[5] = QStringLiteral("a\n");
    ASSERT_TRUE(toShiftJis(cells[3]).lossy);
    Settings s;
    s.UserLayout = cells.join(QString());
    s.ActiveLayout = s.UserLayout;
    s.LayoutChoice = 1;

    const QByteArray file = formatSettings(s);
    EXPECT_EQ(lines(file).size(), 23);
    Settings read;
    ASSERT_TRUE(parseSettings(file, read).complete);
    EXPECT_EQ(read.LayoutChoice, 1);
    EXPECT_EQ(read.QuickKeywords, s.QuickKeywords);  // later items are not shifted
    for (const QString& layout : {read.UserLayout, read.ActiveLayout}) {
        // 60 cells of two bytes each give 120 bytes, so every cell, including 終 at 54, stays at
        // the same byte offset.
        EXPECT_EQ(toShiftJis(layout).bytes.size(), 120);
        const QStringList back = cellsOf(layout);
        ASSERT_EQ(back.size(), 60);
        // The read-back forms show the replacements: a half-width quote turns into an apostrophe,
        // each line-break character into a space, and the unencodable cell into one full-width ？
        // that fills both bytes.
        EXPECT_EQ(back[1], QStringLiteral("'a"));
        EXPECT_EQ(back[2], QStringLiteral("  "));
        EXPECT_EQ(back[3], QStringLiteral("？"));
        EXPECT_EQ(back[4], QStringLiteral("''"));
        EXPECT_EQ(back[5], QStringLiteral("a "));
        for (int i = 6; i < 60; ++i) EXPECT_EQ(back[i], cells[i]) << i;
    }
    // Saved again, it stays as it is.
    EXPECT_EQ(formatSettings(read), file);
}

// The pause after every cue blocks input: a file asking for more than the
// board can bear (or a negative one) gives the default.
TEST(SettingsFile, SystemWaitOutsideItsRangeLoadsAsTheDefault) {
    const struct {
        QByteArray line;
        double loaded;
    } cases[] = {{"0.5", 0.5}, {"5", 5.0}, {"0", 0.0}, {"5.01", 0.0}, {"20", 0.0}, {"-1", 0.0}, {"1E+300", 0.0}};
    for (const auto& c : cases) {
        TempDir dir;
        QList<QByteArray> l = lines(formatSettings(Settings{}));
        l[10] = c.line + '\r';
        dir.write(QStringLiteral("sys/sysfile.ini"), l.join('\n') + '\n');
        // {} gives no jingle callback, so only completeness and the loaded value are checked here.
        SettingsFile file(dir.path(), dir.file(QStringLiteral("sys/sysfile.ini")), {});
        Settings s;
        EXPECT_TRUE(file.load(s).complete) << c.line.constData();
        EXPECT_EQ(s.SystemWaitSeconds, c.loaded) << c.line.constData();
    }
}

TEST(SettingsFile, DoubleIsWrittenWithFullStop) {
    Settings s;
    // 15 significant digits just below a power of ten (found by fuzzing) keep all of them.
    for (double v : {0.5, 0.1, 2.0, 1.25, 0.0001, -999999.999999999, 99.9999999999999}) {
        s.SystemWaitSeconds = v;
        const QByteArray line11 = lines(formatSettings(s))[10];
        EXPECT_FALSE(line11.contains(',')) << v;
        EXPECT_FALSE(line11.contains('e')) << v;
        Settings back;
        parseSettings(formatSettings(s), back);
        EXPECT_EQ(back.SystemWaitSeconds, v);
    }
}

TEST(SettingsFile, SaveFailureLeavesOldFileAndSaysFalse) {
    TempDir dir;
    // The named folder is absent, and the save fails with a non-empty message.
    SettingsFile file(dir.path(), dir.file("missing/folder/x.ini"), {});
    EXPECT_NE(QString(), file.save(Settings{}));
    // The sys folder of the program is still created when the path is elsewhere.
    EXPECT_TRUE(QFileInfo(dir.file("sys")).isDir());

    SettingsFile good(dir.path(), dir.file("sys/sysfile.ini"), {});
    ASSERT_EQ(QString(), good.save(nonDefault()));
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(dir.file("sys")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// "@FILE=" may name anything: a device or a FIFO reads as a missing file (no
// endless read, no hang) and is never replaced; a read-only file is never saved.
TEST(SettingsFile, PathsThatAreNotPlainWritableFiles) {
    TempDir dir;
    const QString fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(dir.write("locked.ini", formatSettings(nonDefault())));
    // Mode 0444 makes the file read-only: its load works, but its save must fail and leave the
    // bytes formatSettings(nonDefault()) wrote.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("locked.ini")).constData(), 0444), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(qPrintable(path));
        int jingles = 0;
        SettingsFile file(dir.path(), path, [&] { ++jingles; });
        Settings s = nonDefault();
        file.load(s);
        EXPECT_EQ(s, Settings{});
        EXPECT_EQ(jingles, 1);
        EXPECT_NE(QString(), file.save(s));
    }
    // The FIFO still exists and is still not a regular file, so the failed save did not replace
    // it.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    SettingsFile locked(dir.path(), dir.file("locked.ini"), {});
    Settings s;
    locked.load(s);
    EXPECT_EQ(s, nonDefault());
    EXPECT_NE(QString(), locked.save(Settings{}));
    EXPECT_EQ(dir.read("locked.ini"), formatSettings(nonDefault()));
}

// The table is the file: its items fill lines 2 to 23 in order, each line once.
TEST(SettingsTable, CoversEveryLineInOrder) {
    int nextLine = 2;
    for (const SettingEntry& e : settingTable()) {
        ASSERT_TRUE(e.line == nextLine || e.line == nextLine - 1) << e.name << " on line " << e.line;
        const int span = e.kind == SettingKind::Colours ? 3 : e.kind == SettingKind::Keywords ? 5 : 1;
        nextLine = e.line + span;
        EXPECT_EQ(findSetting(QString::fromLatin1(e.name)), &e);
    }
    // After the last entry, nextLine must be one past the file's last line, so no line is left
    // without items.
    EXPECT_EQ(nextLine, kSettingsFileLines + 1);
    EXPECT_EQ(findSetting(u"NoSuchSetting"), nullptr);
}

// The whole-program tests start from this file: it must be what the program writes.
TEST(SettingsTable, ShippedDefaultFileIsTheTablesDefaults) {
    // The data file's folder comes from VEKORA_SOURCE_DIR, and a failed open prints the path it
    // tried.
    QFile f(qEnvironmentVariable("VEKORA_SOURCE_DIR") + QStringLiteral("/tests/e2e/data/default-sysfile.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
    EXPECT_EQ(f.readAll(), formatSettings(Settings{}));
}

TEST(SettingsTable, SettingFromText) {
    struct Case {
        const char* name;
        QString text;
        bool accepted;
        std::function<bool(const Settings&)> holds;
    };
    // Text for a boolean accepts both a word and the file's #FALSE# form. QuickKeywords takes five
    // comma-separated values and refuses two. ScreenColors takes thirty-six numbers, three per
    // colour for twelve colours, so 34, 35 and 36 are colour 12.
    const Case cases[] = {
        {"OperationMode", "6", true, [](const Settings& s) { return s.OperationMode == 6; }},
        {"OperationMode", "six", false, nullptr},
        {"UseJoystickSwitch", "false", true, [](const Settings& s) { return !s.UseJoystickSwitch; }},
        {"UseJoystickSwitch", "#FALSE#", true, [](const Settings& s) { return !s.UseJoystickSwitch; }},
        {"UseJoystickSwitch", "no", false, nullptr},
        {"SystemWaitSeconds", "0.5", true, [](const Settings& s) { return s.SystemWaitSeconds == 0.5; }},
        {"VoiceSet", QStringLiteral("こえ"), true, [](const Settings& s) { return s.VoiceSet == QStringLiteral("こえ"); }},
        {"QuickKeywords", QStringLiteral("あ,い,う,え,お"), true,
         [](const Settings& s) { return s.QuickKeywords[4] == QStringLiteral("お"); }},
        {"QuickKeywords", QStringLiteral("あ,い"), false, nullptr},
        {"ScreenColors", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36",
         true, [](const Settings& s) { return s.color(1) == Rgb{1, 2, 3} && s.color(12) == Rgb{34, 35, 36}; }},
        {"ScreenColors", "1,2,3", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text.toStdString());
        const SettingEntry* e = findSetting(QString::fromLatin1(c.name));
        ASSERT_NE(e, nullptr);
        Settings s;
        EXPECT_EQ(setSettingFromText(s, *e, c.text), c.accepted);
        // Refused text must leave the record untouched, so it still equals a default Settings.
        if (c.accepted)
            EXPECT_TRUE(c.holds(s));
        else
            EXPECT_EQ(s, Settings{});
    }
}
