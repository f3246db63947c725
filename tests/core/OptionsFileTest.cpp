// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Options.h"
#include "core/SettingsFile.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

// Every option at a value of its own that is not its default (its maximum, or
// its minimum where the maximum is the default), so a round trip that dropped
// any one line would show.
Options everyOptionSet() {
    // Starts from the record's own defaults; each table entry then writes one member through its
    // pointer-to-member field, so a field with no table entry stays at its default.
    Options o;
    // AcceptanceTime, for example, has default 0 and maximum 2000, so it gets 2000; only an entry
    // whose maximum is its default falls to its minimum.
    for (const OptionEntry& e : optionTable())
        o.*(e.field) = e.maximum != e.defaultValue ? e.maximum : e.minimum;
    return o;
}

}  // namespace

// The defaults live in two places, the Options initialisers and the table's defaultValue, and this
// keeps them in step.
TEST(OptionsFile, TableDefaultsAreTheRecordsDefaultsAndInsideTheirRanges) {
    const Options d;
    for (const OptionEntry& s : optionTable()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(d.*(s.field), s.defaultValue);
        EXPECT_TRUE(optionValueValid(s, s.defaultValue));
        // A value already allowed comes back unchanged from nearestOptionValue, so loading a
        // default never moves it.
        EXPECT_EQ(nearestOptionValue(s, s.defaultValue), s.defaultValue);
    }
}

TEST(OptionsFile, RoundTripKeepsUnknownLinesInTheirPlaces) {
    const Options every = everyOptionSet();
    for (const OptionEntry& e : optionTable()) {
        SCOPED_TRACE(e.name);
        // Fails if some entry has minimum, maximum and default all equal, because everyOptionSet
        // would then leave it at its default and the round trip could not tell a dropped line.
        EXPECT_NE(every.*(e.field), e.defaultValue);
        EXPECT_TRUE(optionValueValid(e, every.*(e.field)));
    }
    // Two known options carry hand values, 150 and 20, among a comment, an unknown key, a blank
    // line and free text.
    const QByteArray before =
        "# written by hand\nAcceptanceTime=150\nKioskMode=true\n\nReleaseTime=20\nsomething else\n";
    // The old text is passed in so that formatOptions can keep its layout and rewrite only the
    // known lines.
    const QByteArray after = formatOptions(everyOptionSet(), before);
    const OptionsParse p = parseOptions(after);
    // The hand values 150 and 20 are gone: every known option reads back as the value set.
    EXPECT_EQ(p.options, everyOptionSet());
    EXPECT_TRUE(p.problems.isEmpty());
    // Unknown lines are kept verbatim and in order, the blank line included, and KioskMode counts
    // as unknown.
    EXPECT_EQ(p.unknownLines, (QStringList{"# written by hand", "KioskMode=true", "", "something else"}));
    // Known lines are rewritten where they stood; the missing ones follow.
    EXPECT_TRUE(after.startsWith("# written by hand\nAcceptanceTime=2000\nKioskMode=true\n\nReleaseTime=500\n"
                                 "something else\nPostAcceptanceDelay=3000\n"));
    // A boolean option is written as the word true.
    EXPECT_TRUE(after.contains("\nPauseWhileSpeaking=true\n"));
}

TEST(OptionsFile, DamagedValuesFallBackToTheirDefaultsOneLineEach) {
    struct Case {
        const char* line;
        bool valid;
    };
    const Case cases[] = {
        {"AcceptanceTime=2000", true},   {"AcceptanceTime=2001", false}, {"AcceptanceTime=-1", false},
        {"ReleaseTime=abc", false},      {"ReleaseTime=", false},        {"AuditoryScanning=3", false},
        {"PauseWhileSpeaking=1", false}, {"PauseWhileSpeaking=true", true}, {" FirstStepExtra = 40 ", true},
        // Dwelling: off, or a time from 300 ms on.
        {"DwellTime=1", false},          {"DwellTime=299", false},       {"DwellTime=300", true},
        {"DwellTime=5000", true},        {"DwellTime=5001", false},      {"DwellTime=-1", false},
        {"DwellLockOn=0", true},         {"DwellLockOn=1000", true},     {"DwellLockOn=1001", false},
        {"DwellResume=2000", true},      {"DwellResume=2001", false},    {"DwellResume=-5", false},
        {"DwellCue=true", true},         {"DwellCue=2", false},
        // Off (the default), or a hold from one to ten seconds.
        {"CallBellHold=999", false},     {"CallBellHold=1000", true},    {"CallBellHold=10000", true},
        {"CallBellHold=10001", false},   {"CallBellHold=-1", false},
        // rudora's voice: a decimal rate, whole semitones and decibels either side of 0.
        {"SpeechRate=0.5", true},        {"SpeechRate=2.0", true},       {"SpeechRate=2", true},
        {"SpeechRate=0.49", false},      {"SpeechRate=2.01", false},     {"SpeechRate=2.1", false},
        {"SpeechRate=1,0", false},       {"SpeechRate=1.", false},       {"SpeechRate=.5", false},
        {"SpeechRate=1e0", false},       {"SpeechRate=nan", false},      {"SpeechRate=", false},
        {"SpeechRate=99999999999", false},
        {"SpeechPitch=-12", true},       {"SpeechPitch=+12", true},      {"SpeechPitch=13", false},
        {"SpeechPitch=1.5", false},      {"SpeechVolume=-20", true},     {"SpeechVolume=10", true},
        {"SpeechVolume=-21", false},     {"SpeechVolume=11", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A valid line follows each case, with CRLF endings, so that a bad line must not take its
        // neighbour down and carriage returns must be stripped.
        const OptionsParse p = parseOptions(QByteArray(c.line) + "\r\nScanLoopsBeforePause=2\r\n");
        // One bad line yields exactly one report; a good one, like " FirstStepExtra = 40 " with
        // blanks around key and value, yields none.
        EXPECT_EQ(p.problems.size(), c.valid ? 0 : 1);
        EXPECT_EQ(p.options.ScanLoopsBeforePause, 2);  // one bad line spoils nothing else
        // Every valid case value differs from its default, so the options equal the defaults plus
        // ScanLoopsBeforePause=2 exactly when the case line was rejected and its field kept the
        // default.
        EXPECT_EQ(p.options == Options{.ScanLoopsBeforePause = 2}, !c.valid);
    }
}

TEST(OptionsFile, DecimalsAreReadFromTheirDigitsAndWrittenWithOneDecimalAtLeast) {
    // Values are stored in hundredths; 1.255 gives 126 while 1.2549 gives 125, so rounding follows
    // the decimal digits rather than a binary double, which for 1.255 lies just below it; 1.999
    // carries to 200, and a sign or leading zero is accepted.
    const std::pair<const char*, int> read[] = {{"1.0", 100},  {"1", 100},     {"0.5", 50},     {"1.25", 125},
                                                {"1.255", 126}, {"1.2549", 125}, {"+1.5", 150},  {"0.50", 50},
                                                {"1.999", 200}, {"01.10", 110}};
    for (const auto& [text, hundredths] : read) {
        const OptionsParse p = parseOptions(QByteArray("SpeechRate=") + text);
        EXPECT_TRUE(p.problems.isEmpty()) << text;
        EXPECT_EQ(p.options.SpeechRate, hundredths) << text;
    }
    // Writing drops trailing zeros but keeps one decimal at least: 100 is 1.0 and 200 is 2.0,
    // while 105 keeps its inner zero as 1.05.
    const std::pair<int, const char*> written[] = {{100, "SpeechRate=1.0\n"}, {50, "SpeechRate=0.5\n"},
                                                   {125, "SpeechRate=1.25\n"}, {200, "SpeechRate=2.0\n"},
                                                   {105, "SpeechRate=1.05\n"}};
    for (const auto& [hundredths, line] : written) {
        const QByteArray text = formatOptions(Options{.SpeechRate = hundredths}, {});
        // The leading newline ties the match to the start of a line.
        EXPECT_TRUE(text.contains(QByteArray("\n") + line)) << text.constData();
        // Each written form reads back to the same hundredths.
        EXPECT_EQ(parseOptions(text).options.SpeechRate, hundredths);
    }
    // The reported value is written as the file writes it.
    EXPECT_EQ(parseOptions("SpeechRate=3").problems,
              QStringList{QStringLiteral("SpeechRate=3 is not a valid value; 1.0 is used")});
}

TEST(OptionsFile, ASettingBetweenOffAndTheLeastTimeGoesToTheNearer) {
    const OptionEntry* dwell = nullptr;
    for (const OptionEntry& s : optionTable())
        if (QLatin1String(s.name) == QLatin1String("DwellTime")) dwell = &s;
    ASSERT_NE(dwell, nullptr);
    // Zero is allowed even though it lies below the least time of 300.
    EXPECT_TRUE(optionValueValid(*dwell, 0));  // off, the default
    // 150 is halfway between off and 300 and goes up to 300, 149 goes to off, and values past
    // either end are clamped: -10 to 0, 9999 to 5000.
    const std::pair<int, int> cases[] = {{-10, 0}, {0, 0}, {149, 0}, {150, 300}, {299, 300}, {300, 300}, {9999, 5000}};
    for (const auto& [set, stored] : cases) EXPECT_EQ(nearestOptionValue(*dwell, set), stored) << set;
}

TEST(OptionsFile, SettingsFileCarriesTheOptionsBesideItAndLeavesItsOwnBytesAlone) {
    TempDir dir;
    SettingsFile file(dir.path(), dir.file("sys/sysfile.ini"), {});
    // At their defaults the options never create a file.
    ASSERT_EQ(QString(), file.save(Settings{}));
    EXPECT_FALSE(QFileInfo::exists(dir.file("sys/vekora.ini")));
    // The bytes of the settings file as written for default Settings, kept for comparison.
    const QByteArray plain = dir.read("sys/sysfile.ini");

    Settings s;
    s.options = everyOptionSet();
    ASSERT_EQ(QString(), file.save(s));
    // Options that are not at their defaults change only vekora.ini; the settings file keeps the
    // same bytes.
    EXPECT_EQ(dir.read("sys/sysfile.ini"), plain);
    // The settings file holds no option lines: it is what default Settings would write.
    EXPECT_EQ(dir.read("sys/sysfile.ini"), formatSettings(Settings{}));
    ASSERT_TRUE(QFileInfo::exists(dir.file("sys/vekora.ini")));

    Settings read;
    // load gathers both files into one Settings, options included.
    file.load(read);
    EXPECT_EQ(read, s);

    // A file that is there is kept up to date, back to the defaults too; no temporary files linger.
    ASSERT_EQ(QString(), file.save(Settings{}));
    file.load(read);
    EXPECT_EQ(read.options, Options{});
    // Hidden entries are listed too, so a stage or temporary file left behind would show.
    EXPECT_EQ(QDir(dir.file("sys")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"sysfile.ini", "vekora.ini"}));
}

TEST(OptionsFile, MissingOrUndecodableFileGivesDefaultsAndIsNeverWrittenOver) {
    TempDir dir;
    // A missing folder is handled like a missing file: defaults, no failure.
    EXPECT_EQ(OptionsFile(dir.file("nothing/vekora.ini")).load(), Options{});
    // The size is passed because the literal holds a zero byte that would otherwise end it: 3 + 8
    // + 15 = 26.
    const QByteArray garbage("\xff\xfe\x00garbage\nReleaseTime=40\n", 26);
    ASSERT_TRUE(dir.write("vekora.ini", garbage));
    const OptionsFile file(dir.file("vekora.ini"));
    // The readable line after the damaged bytes still counts.
    EXPECT_EQ(file.load().ReleaseTime, 40);
    // A file that could not be decoded is refused for saving, so its bytes are never lost.
    EXPECT_NE(QString(), file.save(Options{.AcceptanceTime = 100}));
    EXPECT_EQ(dir.read("vekora.ini"), garbage);
    // vekora.ini sits in the same folder as the settings file.
    EXPECT_EQ(optionsPathFor(dir.file("sys/sysfile.ini")), dir.file("sys/vekora.ini"));
}

namespace {

// The warnings logged while `run` runs.
QStringList warningsDuring(const std::function<void()>& run) {
    // The handler is a captureless lambda, which is what converts to QtMessageHandler, so it
    // reaches the list through this static pointer instead of a capture.
    static QStringList* sink = nullptr;
    QStringList seen;
    sink = &seen;
    // Every message type is collected, not only warnings.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (sink) *sink << m;
    });
    run();
    // The previous handler comes back first; the pointer is cleared after so no later message
    // writes into the returned list.
    qInstallMessageHandler(previous);
    sink = nullptr;
    return seen;
}

}  // namespace

// A repeated option: the last readable line is used, and every report names that value.
TEST(OptionsFile, AReportNamesTheValueThatIsUsed) {
    const struct {
        const char* text;
        int used;
        // The expected reports, in the order the lines stand.
        QStringList problems;
    } cases[] = {
        {"AcceptanceTime=abc\nAcceptanceTime=100\n", 100, {"AcceptanceTime=abc is not a valid value; 100 is used"}},
        {"AcceptanceTime=100\nAcceptanceTime=abc\n", 100, {"AcceptanceTime=abc is not a valid value; 100 is used"}},
        {"AcceptanceTime=abc\n", 0, {"AcceptanceTime=abc is not a valid value; 0 is used"}},
        {"AcceptanceTime=abc\nAcceptanceTime=9999\n", 0,
         {"AcceptanceTime=abc is not a valid value; 0 is used", "AcceptanceTime=9999 is not a valid value; 0 is used"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // In the second case the bad line comes after 100 and still names 100, so a report names
        // the value in force once the whole text is read; in the last, 9999 is out of range, so
        // both lines fail and the default 0 is named in each.
        const OptionsParse p = parseOptions(c.text);
        EXPECT_EQ(p.options.AcceptanceTime, c.used);
        EXPECT_EQ(p.problems, c.problems);
    }
}

// A missing vekora.ini is the usual case and says nothing; one that cannot be read says so.
TEST(OptionsFile, AMissingFileIsNotReported) {
    TempDir dir;
    // A missing file must log nothing at all.
    EXPECT_EQ(warningsDuring([&dir] { OptionsFile(dir.file("sys/vekora.ini")).load(); }), QStringList());
    // mkpath makes a directory at the very path of the file, which exists but cannot be read as
    // one.
    QDir().mkpath(dir.file("sys/vekora.ini"));  // a folder in its place cannot be read
    const QStringList unreadable = warningsDuring([&dir] { OptionsFile(dir.file("sys/vekora.ini")).load(); });
    // One message for one unreadable file.
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].contains(QStringLiteral("cannot be read")));
}

// Every Level option names each of its values, so that the settings screen shows
// named choices rather than a number box.
TEST(OptionsFile, EveryLevelOptionNamesEachOfItsValues) {
    int levels = 0;
    for (const OptionEntry& o : optionTable()) {
        if (o.kind != OptionKind::Level) continue;
        SCOPED_TRACE(o.name);
        ++levels;
        const LevelCaption c = levelCaption(o);
        // One name for each value from minimum to maximum inclusive: three for SettingsLock, whose
        // values run over three choices.
        EXPECT_EQ(c.choices.size(), o.maximum - o.minimum + 1);
        // The choices are taken out of the caption, so no parenthesis is left in the title.
        EXPECT_FALSE(c.title.contains(u'(')) << c.title.toStdString();
        for (const QString& name : c.choices) EXPECT_FALSE(name.isEmpty());
    }
    // Guards against the loop passing because no Level option was found.
    EXPECT_GT(levels, 0);
    const auto lock = std::find_if(optionTable().begin(), optionTable().end(),
                                   [](const OptionEntry& o) { return QLatin1String(o.name) == QLatin1String("SettingsLock"); });
    ASSERT_NE(lock, optionTable().end());
    const LevelCaption c = levelCaption(*lock);
    EXPECT_EQ(c.title, QStringLiteral("設定ボタンのロック"));
    EXPECT_EQ(c.choices, (QStringList{"なし", "3秒長押し", "暗証番号"}));
    // A caption that lists no choices stays whole.
    const OptionEntry plain{"X", OptionKind::Level, 0, 1, 0, "ただの説明 (0012 なら 12)", &Options::SettingsLock};
    EXPECT_EQ(levelCaption(plain).title, QStringLiteral("ただの説明 (0012 なら 12)"));
    EXPECT_TRUE(levelCaption(plain).choices.isEmpty());
}
