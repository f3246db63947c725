#include "core/Options.h"
#include "core/SettingsFile.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

Options everyOptionSet() {
    Options o;
    o.AcceptanceTime = 300;
    o.PostAcceptanceDelay = 1000;
    o.ReleaseTime = 100;
    o.FirstStepExtra = 250;
    o.ScanLoopsBeforePause = 3;
    o.PauseWhileSpeaking = 1;
    o.AuditoryScanning = 2;
    return o;
}

}  // namespace

TEST(OptionsFile, TableDefaultsAreTheRecordsDefaultsAndInsideTheirRanges) {
    const Options d;
    for (const OptionEntry& s : optionTable()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(d.*(s.field), s.defaultValue);
        EXPECT_TRUE(optionValueValid(s, s.defaultValue));
    }
}

TEST(OptionsFile, RoundTripKeepsUnknownLinesInTheirPlaces) {
    const QByteArray before =
        "# written by hand\nAcceptanceTime=150\nKioskMode=true\n\nReleaseTime=20\nsomething else\n";
    const QByteArray after = formatOptions(everyOptionSet(), before);
    const OptionsParse p = parseOptions(after);
    EXPECT_EQ(p.options, everyOptionSet());
    EXPECT_TRUE(p.problems.isEmpty());
    EXPECT_EQ(p.unknownLines, (QStringList{"# written by hand", "KioskMode=true", "", "something else"}));
    // Known lines are rewritten where they stood; the missing ones follow.
    EXPECT_TRUE(after.startsWith("# written by hand\nAcceptanceTime=300\nKioskMode=true\n\nReleaseTime=100\n"
                                 "something else\nPostAcceptanceDelay=1000\n"));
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
        // Off (the default), or a hold from one to ten seconds.
        {"CallBellHold=999", false},     {"CallBellHold=1000", true},    {"CallBellHold=10000", true},
        {"CallBellHold=10001", false},   {"CallBellHold=-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const OptionsParse p = parseOptions(QByteArray(c.line) + "\r\nScanLoopsBeforePause=2\r\n");
        EXPECT_EQ(p.problems.size(), c.valid ? 0 : 1);
        EXPECT_EQ(p.options.ScanLoopsBeforePause, 2);  // one bad line spoils nothing else
        EXPECT_EQ(p.options == Options{.ScanLoopsBeforePause = 2}, !c.valid);
    }
}

TEST(OptionsFile, SettingsFileCarriesTheOptionsBesideItAndLeavesItsOwnBytesAlone) {
    TempDir dir;
    SettingsFile file(dir.path(), dir.file("sys/sysfile.ini"), {});
    // At their defaults the options never create a file.
    ASSERT_EQ(QString(), file.save(Settings{}));
    EXPECT_FALSE(QFileInfo::exists(dir.file("sys/vekora.ini")));
    const QByteArray plain = dir.read("sys/sysfile.ini");

    Settings s;
    s.options = everyOptionSet();
    ASSERT_EQ(QString(), file.save(s));
    EXPECT_EQ(dir.read("sys/sysfile.ini"), plain);
    EXPECT_EQ(dir.read("sys/sysfile.ini"), formatSettings(Settings{}));
    ASSERT_TRUE(QFileInfo::exists(dir.file("sys/vekora.ini")));

    Settings read;
    file.load(read);
    EXPECT_EQ(read, s);

    // A file that is there is kept up to date, back to the defaults too; no temporary files linger.
    ASSERT_EQ(QString(), file.save(Settings{}));
    file.load(read);
    EXPECT_EQ(read.options, Options{});
    EXPECT_EQ(QDir(dir.file("sys")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"sysfile.ini", "vekora.ini"}));
}

TEST(OptionsFile, MissingOrUndecodableFileGivesDefaultsAndIsNeverWrittenOver) {
    TempDir dir;
    EXPECT_EQ(OptionsFile(dir.file("nothing/vekora.ini")).load(), Options{});
    const QByteArray garbage("\xff\xfe\x00garbage\nReleaseTime=40\n", 26);
    ASSERT_TRUE(dir.write("vekora.ini", garbage));
    const OptionsFile file(dir.file("vekora.ini"));
    EXPECT_EQ(file.load().ReleaseTime, 40);
    EXPECT_NE(QString(), file.save(Options{.AcceptanceTime = 100}));
    EXPECT_EQ(dir.read("vekora.ini"), garbage);
    EXPECT_EQ(optionsPathFor(dir.file("sys/sysfile.ini")), dir.file("sys/vekora.ini"));
}
