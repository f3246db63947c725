#include "core/StateArchive.h"

#include "tests/fakes/TempDir.h"

#include <QDate>
#include <QDirIterator>
#include <gtest/gtest.h>
#include <map>

using namespace vekora;

namespace {

using Tree = std::map<QString, QByteArray>;

// Every file under a folder, by relative path.
Tree readTree(const QString& root) {
    Tree t;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        t[QDir(root).relativeFilePath(path)] = f.readAll();
    }
    return t;
}

void writeTree(const test::TempDir& dir, const Tree& t) {
    for (const auto& [name, bytes] : t) ASSERT_TRUE(dir.write(name, bytes));
}

StateLocations at(const test::TempDir& dir) { return {dir.path(), dir.file("sys/sysfile.ini")}; }

// A user's folder: the state files, and files that are no part of the state.
const Tree kState = {
    {"sys/sysfile.ini", "\"1.0\"\r\n5\r\n"},
    {"sys/vekora.ini", "SettingsLock=2\nSettingsLockCode=1234\n"},
    {"jisyo/kihon.txt", "12:\x82\xa0\x82\xe8\x82\xaa\x82\xc6\x82\xa4\r\n3:\x82\xa9\x82\xb3\r\n"},
    {"jisyo/user.txt", QByteArray("7:\x82\xa9\x82\xce\x82\xf1\r\n0:\x82\xa0\x82\xa2\r\n") + QByteArray(1, '\0') + "tail"},
    {"jisyo/user-order.txt", "あい\nかばん\n"},
    {"jisyo/next.txt", "vekora-next\t1\ns\t1\np\t1\t1\tかばん\t♪\n"},
    {"sys/WordLog_2026_12_01.txt", "\x82\xa0\r\n"},
    {"sys/WordLog_2026_12_13.txt", "\x82\xa2\r\n"},
    {"sys/bell.wav", "RIFF the carer's own bell"},
    {"koe/phrases/k1.wav", "RIFF the user's own voice"},
    {"koe/phrases/k5.wav", "RIFF the user's own voice, again"},
};
const Tree kNotState = {
    {"sys/st1b.wav", "RIFF...."},
    {"jisyo/user-b.txt", "old backup"},
    {"koe/zirvo/setdata.txt", "voice"},
    {"sys/WordLog_notes.txt", "not a day's log"},
    {"koe/phrases/k6.wav", "RIFF no keyword's"},
};

}  // namespace

TEST(StateArchive, BackupRestoredIntoEmptyFolderGivesTheSameFiles) {
    test::TempDir from, to, usb;
    Tree all = kState;
    all.insert(kNotState.begin(), kNotState.end());
    writeTree(from, all);
    const QString archive = usb.file("state.vkb");
    ASSERT_EQ(backUpState(at(from), archive), std::nullopt);
    EXPECT_EQ(readTree(from.path()), all) << "a backup changes nothing in the folder";

    ASSERT_EQ(restoreState(at(to), archive), std::nullopt);
    EXPECT_EQ(readTree(to.path()), kState);
}

TEST(StateArchive, RestoreReplacesTheStateAndKeepsDictionaryBackups) {
    test::TempDir from, to, usb;
    Tree small = kState;
    small.erase("sys/vekora.ini");  // the backed-up state had no options file
    small.erase("sys/bell.wav");    // nor a bell (a folder from before there was one)
    writeTree(from, small);
    ASSERT_EQ(backUpState(at(from), usb.file("a.vkb")), std::nullopt);

    writeTree(to, {{"sys/sysfile.ini", "other settings"},
                   {"sys/vekora.ini", "SettingsLock=1\n"},
                   {"jisyo/user.txt", "1:other\r\n"},
                   {"jisyo/kihon.txt", "1:sys\r\n"},
                   {"jisyo/next.txt", "other sentences"},
                   {"sys/WordLog_2020_01_01.txt", "an old day"},
                   {"sys/bell.wav", "RIFF this computer's bell"}});
    ASSERT_EQ(restoreState(at(to), usb.file("a.vkb")), std::nullopt);
    Tree expected = small;
    expected["jisyo/user-b.txt"] = "1:other\r\n";  // the replaced dictionary files, as a save keeps them
    expected["jisyo/kihon-b.txt"] = "1:sys\r\n";
    expected["jisyo/next-b.txt"] = "other sentences";
    expected["sys/WordLog_2020_01_01.txt"] = "an old day";  // logs the archive lacks stay
    expected["sys/bell.wav"] = "RIFF this computer's bell";  // and so does the bell
    EXPECT_EQ(readTree(to.path()), expected);
}

TEST(StateArchive, DamagedArchiveRestoresNothingAndSaysWhy) {
    test::TempDir from, usb;
    writeTree(from, kState);
    ASSERT_EQ(backUpState(at(from), usb.file("good.vkb")), std::nullopt);
    const QByteArray good = usb.read("good.vkb");
    ASSERT_GT(good.size(), 100);
    auto flipped = [&good](qsizetype at) {
        QByteArray b = good;
        b[at] = static_cast<char>(b[at] ^ 0x01);
        return b;
    };
    const qsizetype firstName = 16 + 4 + 2;  // magic, count, name length
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;  // a part of the message
    } cases[] = {
        {"empty", {}, "not a Vekora backup"},
        {"another file", "PK\x03\x04 a zip file, not ours", "not a Vekora backup"},
        {"magic only", good.left(16), "cut short"},
        {"cut in a name", good.left(firstName + 3), "cut short"},
        {"cut in the data", good.left(good.size() / 2), "cut short"},
        {"trailer cut", good.left(good.size() - 1), ""},
        {"one byte added", good + "x", ""},
        {"bit in the count", flipped(16 + 3), ""},
        {"bit in a name", flipped(firstName), "not allowed"},
        {"bit in the data", flipped(good.size() - 40), "checksum"},
        {"bit in the total checksum", flipped(good.size() - 1), "total checksum"},
        {"parent folder", packArchive({{"../sys/sysfile.ini", "x"}}), "not allowed"},
        {"absolute", packArchive({{"/etc/passwd", "x"}}), "not allowed"},
        {"dot segment", packArchive({{"sys/../sys/sysfile.ini", "x"}}), "not allowed"},
        {"voice file", packArchive({{"koe/zirvo/a.wav", "x"}}), "not allowed"},
        {"program", packArchive({{"vekora", "x"}}), "not allowed"},
        {"twice", packArchive({{"jisyo/user.txt", "a"}, {"jisyo/user.txt", "b"}}), "twice"},
        // "$" would match before a final line break.
        {"log name with a line break", packArchive({{"sys/WordLog_2026_12_01.txt\n", "x"}}), "not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir to;
        const Tree before = {{"sys/sysfile.ini", "mine"}, {"jisyo/user.txt", "1:mine\r\n"}, {"sys/vekora.ini", "x=1\n"}};
        writeTree(to, before);
        ASSERT_TRUE(usb.write("bad.vkb", c.bytes));
        const std::optional<QString> err = restoreState(at(to), usb.file("bad.vkb"));
        ASSERT_TRUE(err.has_value());
        EXPECT_TRUE(err->contains(QLatin1String("nothing was restored"))) << err->toStdString();
        EXPECT_TRUE(err->contains(QLatin1String(c.reason))) << err->toStdString();
        EXPECT_EQ(readTree(to.path()), before);
        EXPECT_TRUE(unpackArchive(c.bytes).files.empty());
    }
    // Every shorter piece of a good archive is refused.
    for (qsizetype n = 0; n < good.size(); ++n) {
        const ArchiveRead r = unpackArchive(good.left(n));
        ASSERT_FALSE(r.problem.isEmpty()) << n;
        ASSERT_TRUE(r.files.empty()) << n;
    }
}

TEST(StateArchive, RestoreRefusesWhenATargetIsWriteProtected) {
    test::TempDir from, to, usb;
    writeTree(from, kState);
    ASSERT_EQ(backUpState(at(from), usb.file("a.vkb")), std::nullopt);
    const Tree before = {{"sys/sysfile.ini", "mine"}, {"jisyo/user.txt", "1:mine\r\n"}};
    writeTree(to, before);
    QFile::setPermissions(to.file("jisyo/user.txt"), QFile::ReadOwner);
    const std::optional<QString> err = restoreState(at(to), usb.file("a.vkb"));
    QFile::setPermissions(to.file("jisyo/user.txt"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->contains(QLatin1String("write-protected")));
    EXPECT_EQ(readTree(to.path()), before);
}

// An archive that is sound but lacks the settings file or the system dictionary
// (one of no files, say) would take the user's words away: it is refused, and
// no backup is written that could not be restored.
TEST(StateArchive, AnArchiveWithoutSettingsOrSystemDictionaryIsRefused) {
    const struct {
        const char* what;
        std::vector<ArchiveFile> files;
        const char* missing;
    } cases[] = {
        {"no files", {}, "sys/sysfile.ini"},
        {"only the user's words", {{"jisyo/user.txt", "1:x\r\n"}}, "sys/sysfile.ini"},
        {"no system dictionary", {{"sys/sysfile.ini", "s"}, {"jisyo/user.txt", "1:x\r\n"}}, "jisyo/kihon.txt"},
        {"no settings", {{"jisyo/kihon.txt", "1:y\r\n"}}, "sys/sysfile.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir to, usb;
        const Tree before = {{"sys/sysfile.ini", "mine"}, {"jisyo/user.txt", "1:mine\r\n"}, {"jisyo/kihon.txt", "k"}};
        writeTree(to, before);
        ASSERT_TRUE(usb.write("a.vkb", packArchive(c.files)));
        const std::optional<QString> err = restoreState(at(to), usb.file("a.vkb"));
        ASSERT_TRUE(err.has_value());
        EXPECT_TRUE(err->contains(QLatin1String(c.missing))) << err->toStdString();
        EXPECT_TRUE(err->contains(QLatin1String("nothing was restored"))) << err->toStdString();
        EXPECT_EQ(readTree(to.path()), before);
    }
    for (const char* lacking : {"sys/sysfile.ini", "jisyo/kihon.txt"}) {
        test::TempDir from, usb;
        Tree t = kState;
        t.erase(lacking);
        writeTree(from, t);
        const std::optional<QString> err = backUpState(at(from), usb.file("a.vkb"));
        ASSERT_TRUE(err.has_value()) << lacking;
        EXPECT_TRUE(err->contains(QLatin1String(lacking))) << err->toStdString();
        EXPECT_FALSE(QFile::exists(usb.file("a.vkb")));
    }
}

TEST(StateArchive, BackupOfAnEmptyFolderFails) {
    test::TempDir from, usb;
    const std::optional<QString> err = backUpState(at(from), usb.file("a.vkb"));
    ASSERT_TRUE(err.has_value());
    EXPECT_FALSE(QFile::exists(usb.file("a.vkb")));
}

// What a backup writes, a restore reads: thirty years of daily word logs go
// there and back, and a folder beyond what a restore takes is refused at the
// backup, not at the restore years later.
TEST(StateArchive, WhatABackupWritesARestoreReads) {
    test::TempDir from, usb;
    ASSERT_TRUE(from.write("sys/sysfile.ini", "\"1.0\"\r\n5\r\n"));
    ASSERT_TRUE(from.write("jisyo/kihon.txt", "1:\x82\xa0\r\n"));
    const QDate first(1996, 1, 1);
    const int days = static_cast<int>(first.daysTo(first.addYears(30)));
    auto writeLogs = [&from, &first](int begin, int end) {
        for (int d = begin; d < end; ++d) {
            const QString name = first.addDays(d).toString(QStringLiteral("'sys/WordLog_'yyyy_MM_dd'.txt'"));
            ASSERT_TRUE(from.write(name, "\x82\xa0\r\n"));
        }
    };
    writeLogs(0, days);
    ASSERT_EQ(backUpState(at(from), usb.file("thirty.vkb")), std::nullopt);
    test::TempDir to;
    ASSERT_EQ(restoreState(at(to), usb.file("thirty.vkb")), std::nullopt);
    EXPECT_EQ(QDir(to.file("sys")).entryList({QStringLiteral("WordLog_*.txt")}, QDir::Files).size(), days);

    writeLogs(days, kArchiveMaxFiles);  // more files than fit, with the settings and the system dictionary
    const std::optional<QString> err = backUpState(at(from), usb.file("too.vkb"));
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->contains(QLatin1String("more than a restore takes"))) << err->toStdString();
    EXPECT_FALSE(QFile::exists(usb.file("too.vkb")));
}
