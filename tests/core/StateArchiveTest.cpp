// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StateArchive.h"

#include "core/RestoreJournal.h"
#include "tests/fakes/TempDir.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vekora;

namespace {

using Tree = std::map<QString, QByteArray>;

// Every file under a folder, by relative path.
Tree readTree(const QString& root) {
    // Keys are paths relative to root, so two trees compare equal only when they hold the same
    // names with the same bytes. QDir::System is not in the filter, so pipes and devices are not
    // listed and never opened.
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

// The settings file is passed as its own path beside the folder, so a test can point it elsewhere,
// as the FILE case below does with other.ini.
StateLocations at(const test::TempDir& dir) { return {dir.path(), dir.file("sys/sysfile.ini")}; }

mode_t modeOf(const QString& path) {
    // lstat reports a symbolic link itself, not its target. The mask keeps the permission, setuid,
    // setgid and sticky bits, so 0600 compares directly.
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
    return st.st_mode & 07777;
}

// Files a restore leaves only while it runs.
QStringList restoreLeftovers(const test::TempDir& dir) {
    QStringList found;
    // Unlike readTree, this also lists system entries and folders, so a stage file left as a pipe,
    // a link or a folder is still found.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString n = it.next();
        // Matching on restore.journal anywhere in the name also catches restore.journal-damaged,
        // so a journal left in either form counts as a leftover.
        if (n.endsWith(QLatin1String(".restoring")) || n.endsWith(QLatin1String(".restore-old")) ||
            n.contains(QLatin1String("restore.journal")))
            found << n;
    }
    return found;
}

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
// Files outside the state, mixed into the source folder by the first test. A restore into an empty
// folder gives kState alone, so none of these goes into the archive, while k1 and k5 beside k6 do.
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
    // Comparing the whole tree after the backup shows it writes nothing into the source folder;
    // the archive goes to a separate folder.
    EXPECT_EQ(readTree(from.path()), all) << "a backup changes nothing in the folder";

    ASSERT_EQ(restoreState(at(to), archive), std::nullopt);
    // The target starts empty, so an exact match shows that only the state files travelled.
    EXPECT_EQ(readTree(to.path()), kState);
}

TEST(StateArchive, RestoreReplacesTheStateAndKeepsDictionaryBackups) {
    test::TempDir from, to, usb;
    Tree small = kState;
    small.erase("sys/vekora.ini");  // the backed-up state had no options file
    small.erase("sys/bell.wav");    // nor a bell (a folder from before there was one)
    writeTree(from, small);
    ASSERT_EQ(backUpState(at(from), usb.file("a.vkb")), std::nullopt);

    // The target's own state differs on every file the archive carries. It also has an options
    // file, an older log and its own bell, none of which the archive holds.
    writeTree(to, {{"sys/sysfile.ini", "other settings"},
                   {"sys/vekora.ini", "SettingsLock=1\n"},
                   {"jisyo/user.txt", "1:other\r\n"},
                   {"jisyo/kihon.txt", "1:sys\r\n"},
                   {"jisyo/next.txt", "other sentences"},
                   {"sys/WordLog_2020_01_01.txt", "an old day"},
                   {"sys/bell.wav", "RIFF this computer's bell"}});
    ASSERT_EQ(restoreState(at(to), usb.file("a.vkb")), std::nullopt);
    // The expected tree starts from the archive's files, and no options file is in it, so the
    // restore removes the target's vekora.ini.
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
    // Flipping the lowest bit of one byte makes a one-bit change at a chosen offset; the cases
    // below pick the count, the first name byte and bytes near the end.
    auto flipped = [&good](qsizetype at) {
        QByteArray b = good;
        b[at] = static_cast<char>(b[at] ^ 0x01);
        return b;
    };
    // 16 + 4 + 2 = 22 is the offset of the first name's first byte, so the 25-byte prefix below
    // ends three bytes into that name.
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
    // Each bad archive meets a target with files of its own. The restore must fail, say nothing
    // was restored, name the reason where one is given, and leave the target byte for byte. An
    // empty reason matches any message.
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
        // unpackArchive on the same bytes gives no files at all, so a problem anywhere discards
        // the entries read before it.
        EXPECT_TRUE(unpackArchive(c.bytes).files.empty());
    }
    // Every shorter piece of a good archive is refused.
    for (qsizetype n = 0; n < good.size(); ++n) {
        // n runs from 0 to one byte short of the whole, so every prefix, including one ending
        // between two files, must report a problem and yield no files.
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
    // Only the owner may read user.txt now, so the restore cannot replace it. The write bit is
    // given back right after the call, before any assertion can end the test.
    QFile::setPermissions(to.file("jisyo/user.txt"), QFile::ReadOwner);
    const std::optional<QString> err = restoreState(at(to), usb.file("a.vkb"));
    QFile::setPermissions(to.file("jisyo/user.txt"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->contains(QLatin1String("write-protected")));
    // The refusal comes before any file is touched: sysfile.ini, which the restore could write,
    // still holds the old content.
    EXPECT_EQ(readTree(to.path()), before);
}

// An archive that is sound but lacks the settings file or the system dictionary
// (one of no files, say) would take the user's words away: it is refused, and
// no backup is written that could not be restored.
TEST(StateArchive, AnArchiveWithoutSettingsOrSystemDictionaryIsRefused) {
    // Each archive is well formed but lacks sys/sysfile.ini or jisyo/kihon.txt. The message names
    // the missing file, and names the settings file when both are absent.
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
        // packArchive builds the archive from the listed files directly, so the restore sees
        // exactly these entries.
        ASSERT_TRUE(usb.write("a.vkb", packArchive(c.files)));
        const std::optional<QString> err = restoreState(at(to), usb.file("a.vkb"));
        ASSERT_TRUE(err.has_value());
        EXPECT_TRUE(err->contains(QLatin1String(c.missing))) << err->toStdString();
        EXPECT_TRUE(err->contains(QLatin1String("nothing was restored"))) << err->toStdString();
        EXPECT_EQ(readTree(to.path()), before);
    }
    // The backup keeps the same rule: lacking either file, it fails, names the file, and writes no
    // archive at all.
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
    // An empty folder lacks the settings file and the system dictionary, so the backup fails and
    // leaves no archive behind.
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
    // daysTo across thirty years counts leap days: 1996 to 2026 gives 30 × 365 + 8 = 10958 days,
    // one log per day.
    const int days = static_cast<int>(first.daysTo(first.addYears(30)));
    auto writeLogs = [&from, &first](int begin, int end) {
        for (int d = begin; d < end; ++d) {
            // The quoted parts of the format are literal, so day 0 is named
            // sys/WordLog_1996_01_01.txt.
            const QString name = first.addDays(d).toString(QStringLiteral("'sys/WordLog_'yyyy_MM_dd'.txt'"));
            ASSERT_TRUE(from.write(name, "\x82\xa0\r\n"));
        }
    };
    writeLogs(0, days);
    ASSERT_EQ(backUpState(at(from), usb.file("thirty.vkb")), std::nullopt);
    test::TempDir to;
    ASSERT_EQ(restoreState(at(to), usb.file("thirty.vkb")), std::nullopt);
    // Only log files are counted, so every one of the 10958 days came back through the archive.
    EXPECT_EQ(QDir(to.file("sys")).entryList({QStringLiteral("WordLog_*.txt")}, QDir::Files).size(), days);

    // Adds logs until there are kArchiveMaxFiles of them. With the settings file and the system
    // dictionary, the folder then holds two files more than the limit.
    writeLogs(days, kArchiveMaxFiles);  // more files than fit, with the settings and the system dictionary
    const std::optional<QString> err = backUpState(at(from), usb.file("too.vkb"));
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->contains(QLatin1String("more than a restore takes"))) << err->toStdString();
    EXPECT_FALSE(QFile::exists(usb.file("too.vkb")));
}

namespace {

// The folder before a restore, the archive, and the folder a whole restore gives.
struct RestoreCase {
    // The target before a restore: its own settings, options file and dictionaries, plus a log
    // with the same name as one in kState but other content.
    Tree before = {{"sys/sysfile.ini", "mine"},
                   {"sys/vekora.ini", "SettingsLock=1\n"},
                   {"jisyo/user.txt", "1:mine\r\n"},
                   {"jisyo/kihon.txt", "1:sys\r\n"},
                   {"sys/WordLog_2026_12_13.txt", "this computer's day"}};
    Tree after;
    // Builds the archive from kState without the options file and records in after what a whole
    // restore must leave. That is the archive's files, with the target's log replaced by the
    // archive's copy, plus user-b.txt and kihon-b.txt holding the target's old dictionaries.
    void archiveInto(const test::TempDir& usb) {
        test::TempDir from;
        Tree t = kState;
        t.erase("sys/vekora.ini");  // the options file is removed by the restore
        for (const auto& [name, bytes] : t) ASSERT_TRUE(from.write(name, bytes));
        ASSERT_EQ(backUpState(at(from), usb.file("a.vkb")), std::nullopt);
        after = t;
        // before has no next.txt, so no next-b.txt is expected, unlike the earlier restore test.
        after["jisyo/user-b.txt"] = before["jisyo/user.txt"];
        after["jisyo/kihon-b.txt"] = before["jisyo/kihon.txt"];
    }
};

}  // namespace

// One target that cannot be replaced: nothing is, and the restore says why. A
// pipe or a device is never opened or replaced.
TEST(StateArchive, ATargetThatCannotBeReplacedRefusesTheWholeRestore) {
    const struct {
        const char* what;
        // make turns one target into something the restore cannot replace; pipe names a path that
        // must still be a FIFO afterwards.
        std::function<void(const test::TempDir&)> make;
        const char* reason;
        bool settingsIsPipe = false;
        const char* pipe = nullptr;  // stays a pipe
    } cases[] = {
        {"user.txt is a folder",
         [](const test::TempDir& d) {
             // user.txt becomes a folder by writing a file inside a folder of that name.
             QFile::remove(d.file("jisyo/user.txt"));
             ASSERT_TRUE(d.write("jisyo/user.txt/x", "in a folder"));
         },
         "not a regular file"},
        {"a word log is a pipe",
         [](const test::TempDir& d) {
             QFile::remove(d.file("sys/WordLog_2026_12_13.txt"));
             // A FIFO takes the place of a log the archive also carries, so the restore would have
             // to replace it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(d.file("sys/WordLog_2026_12_13.txt")).constData(), 0600), 0);
         },
         "not a regular file", false, "sys/WordLog_2026_12_13.txt"},
        {"the options file to remove is a pipe",
         [](const test::TempDir& d) {
             // vekora.ini is not in the archive, so the restore would remove it; as a FIFO it must
             // stay.
             QFile::remove(d.file("sys/vekora.ini"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(d.file("sys/vekora.ini")).constData(), 0600), 0);
         },
         "not a regular file", false, "sys/vekora.ini"},
        {"the settings file named by FILE is a pipe",
         [](const test::TempDir& d) { ASSERT_EQ(::mkfifo(QFile::encodeName(d.file("other.ini")).constData(), 0600), 0); },
         "not a regular file", true, "other.ini"},
        {"kihon.txt is write-protected",
         [](const test::TempDir& d) { ASSERT_EQ(::chmod(QFile::encodeName(d.file("jisyo/kihon.txt")).constData(), 0444), 0); },
         "write-protected"},
        {"user.txt and kihon.txt are one file",
         [](const test::TempDir& d) {
             QFile::remove(d.file("jisyo/user.txt"));
             // QFile::link makes a symbolic link, so user.txt and kihon.txt resolve to one file
             // and the restore cannot give them different contents.
             ASSERT_TRUE(QFile::link(d.file("jisyo/kihon.txt"), d.file("jisyo/user.txt")));
         },
         "one file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir to, usb;
        RestoreCase rc;
        rc.archiveInto(usb);
        writeTree(to, rc.before);
        // make holds its own ASSERTs, which only end the lambda; this wrapper stops the case when
        // one of them failed.
        ASSERT_NO_FATAL_FAILURE(c.make(to));
        // The reference tree is read after make, so the damaged target is what must stay
        // unchanged. readTree skips the FIFOs; the lstat check below covers them.
        const Tree before = readTree(to.path());
        const StateLocations where{to.path(), c.settingsIsPipe ? to.file("other.ini") : to.file("sys/sysfile.ini")};
        const std::optional<QString> err = restoreState(where, usb.file("a.vkb"));
        ASSERT_TRUE(err.has_value());
        EXPECT_TRUE(err->contains(QLatin1String(c.reason))) << err->toStdString();
        EXPECT_TRUE(err->contains(QLatin1String("nothing was restored"))) << err->toStdString();
        EXPECT_EQ(readTree(to.path()), before);
        // No stage file or journal may be left after a refusal.
        EXPECT_EQ(restoreLeftovers(to), QStringList());
        if (c.pipe) {
            struct stat st {};
            // lstat does not follow links, so the path itself must still be a FIFO.
            ASSERT_EQ(::lstat(QFile::encodeName(to.file(c.pipe)).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
    }
}

// Restored files are written as a save writes them: a link stays a link and its
// target gets the content, a file kept private stays private.
TEST(StateArchive, RestoreWritesThroughLinksAndKeepsModes) {
    test::TempDir to, usb, elsewhere;
    RestoreCase rc;
    rc.archiveInto(usb);
    writeTree(to, rc.before);
    // sysfile.ini and user.txt are moved to another folder and replaced by symbolic links to them,
    // so the restore must write through the links into that folder.
    for (const char* name : {"sys/sysfile.ini", "jisyo/user.txt"}) {
        ASSERT_TRUE(elsewhere.write(name, to.read(name)));
        QFile::remove(to.file(name));
        ASSERT_TRUE(QFile::link(elsewhere.file(name), to.file(name)));
    }
    // Distinct modes on a linked file's target, a plain file and a log let the checks below see
    // each kept, on the target rather than on the link.
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.file("jisyo/user.txt")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(to.file("jisyo/kihon.txt")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(to.file("sys/WordLog_2026_12_13.txt")).constData(), 0640), 0);

    ASSERT_EQ(restoreState(at(to), usb.file("a.vkb")), std::nullopt);
    for (const char* name : {"sys/sysfile.ini", "jisyo/user.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo(to.file(name)).isSymLink());
        EXPECT_EQ(QFileInfo(to.file(name)).symLinkTarget(), elsewhere.file(name));
        // rc.after holds the archive's content, which must now be in the file beyond the link.
        EXPECT_EQ(elsewhere.read(name), rc.after[name]);
    }
    EXPECT_EQ(modeOf(elsewhere.file("jisyo/user.txt")), mode_t(0600));
    EXPECT_EQ(modeOf(to.file("jisyo/kihon.txt")), mode_t(0600));
    EXPECT_EQ(modeOf(to.file("sys/WordLog_2026_12_13.txt")), mode_t(0640));
    EXPECT_EQ(to.read("jisyo/kihon.txt"), rc.after["jisyo/kihon.txt"]);
    // The new backups are no more readable than the files they keep.
    EXPECT_EQ(modeOf(to.file("jisyo/user-b.txt")), mode_t(0600));
    // kihon-b.txt follows the 0600 of kihon.txt, as user-b.txt above follows that of user.txt's
    // target reached through the link.
    EXPECT_EQ(modeOf(to.file("jisyo/kihon-b.txt")), mode_t(0600));
    EXPECT_EQ(to.read("jisyo/user-b.txt"), rc.before["jisyo/user.txt"]);
    EXPECT_EQ(restoreLeftovers(to), QStringList());
}

// Stage files left by an earlier restore cut short, links among them, are
// removed by name: what they point at is never written.
TEST(StateArchive, LeftoverStageLinksAreNotFollowed) {
    test::TempDir to, usb, elsewhere;
    RestoreCase rc;
    rc.archiveInto(usb);
    writeTree(to, rc.before);
    ASSERT_TRUE(elsewhere.write("victim", "not the board's"));
    // Each stage name is a link to a file outside the folder; a restore that opened one for
    // writing would change that outside file.
    for (const char* stage : {"jisyo/user.txt.restoring", "sys/sysfile.ini.restoring", "jisyo/kihon.txt.restore-old"})
        ASSERT_TRUE(QFile::link(elsewhere.file("victim"), to.file(stage)));
    ASSERT_EQ(restoreState(at(to), usb.file("a.vkb")), std::nullopt);
    EXPECT_EQ(elsewhere.read("victim"), "not the board's");
    // After the restore the tree is exactly rc.after: the stale links are gone and did not stop
    // the restore.
    EXPECT_EQ(readTree(to.path()), rc.after);
    EXPECT_EQ(restoreLeftovers(to), QStringList());
}

// A file that cannot be moved in after the point of no refusal (its new copy
// vanished) turns the restore back: every file already moved in goes back too.
TEST(StateArchive, AFileThatCannotBeMovedInTurnsTheWholeRestoreBack) {
    test::TempDir to, usb;
    RestoreCase rc;
    rc.archiveInto(usb);
    writeTree(to, rc.before);
    // kihon.txt is given 0600 so the check below can see that turning back also restores the mode
    // of a file already moved in.
    ASSERT_EQ(::chmod(QFile::encodeName(to.file("jisyo/kihon.txt")).constData(), 0600), 0);
    const Tree before = readTree(to.path());
    // sys/sysfile.ini is moved in after the dictionaries.
    const std::optional<QString> err =
        restoreState(at(to), usb.file("a.vkb"), [&to] { ASSERT_TRUE(QFile::remove(to.file("sys/sysfile.ini.restoring"))); });
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->contains(QLatin1String("sysfile.ini"))) << err->toStdString();
    EXPECT_TRUE(err->contains(QLatin1String("nothing was restored"))) << err->toStdString();
    // Every file, including the dictionaries already moved in, is back as before.
    EXPECT_EQ(readTree(to.path()), before);
    EXPECT_EQ(modeOf(to.file("jisyo/kihon.txt")), mode_t(0600));
    EXPECT_EQ(restoreLeftovers(to), QStringList());
}

// A restore killed at its point of no refusal is completed by the next start;
// killed just before it (every new file written, the journal not yet
// committed), it is undone. The kill loop of the whole program tries every
// other moment.
TEST(StateArchive, TheNextStartFinishesARestoreKilledAtEitherSideOfItsCommit) {
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "killed after the commit" : "killed before it");
        test::TempDir to, usb;
        RestoreCase rc;
        rc.archiveInto(usb);
        writeTree(to, rc.before);
        const Tree before = readTree(to.path());
        // The restore runs in a child process so its hook can end it with _exit(0) at the commit
        // point, as a kill would, without tearing down the parent's test state.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            restoreState(at(to), usb.file("a.vkb"), [] { ::_exit(0); });
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Exit status 0 shows the hook ran; had restoreState returned, the child would exit with
        // 3.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QString journalPath = journalPathFor(to.path());
        // The journal left in the folder is read back; it was written in the commit phase before
        // the hook ran.
        std::optional<RestoreJournal> journal = parseJournal(to.read("sys/restore.journal"));
        ASSERT_TRUE(journal.has_value());
        EXPECT_EQ(journal->phase, JournalPhase::Commit);
        if (!committed) {
            // For the before-commit case, the phase is set back to Prepare and the journal
            // rewritten, which is how a kill just before the commit leaves it.
            journal->phase = JournalPhase::Prepare;
            ASSERT_TRUE(to.write("sys/restore.journal", formatJournal(*journal)));
        }
        // A committed journal is carried forward to the archive's state and a prepared one is
        // undone to the original tree; both leave no stage files.
        EXPECT_EQ(recoverInterruptedRestore(to.path()), committed ? Recovery::Completed : Recovery::RolledBack);
        EXPECT_EQ(readTree(to.path()), committed ? rc.after : before);
        EXPECT_EQ(restoreLeftovers(to), QStringList());
        // The recovery removes the journal, so a second start finds nothing to do.
        EXPECT_EQ(recoverInterruptedRestore(to.path()), Recovery::NothingToDo);
    }
}

// The journal is read at start, so it is outside input: a damaged one is put
// aside, and no journal, however written, makes the start remove or overwrite a
// file whose content it did not record.
TEST(StateArchive, AJournalNeverDestroysAFileItDidNotRecord) {
    // A hash of content no file holds, so every recorded hash mismatches the files on disk.
    const QByteArray someHash = QCryptographicHash::hash("something else", QCryptographicHash::Sha256);
    for (const JournalPhase phase : {JournalPhase::Commit, JournalPhase::Rollback, JournalPhase::Prepare}) {
        SCOPED_TRACE(int(phase));
        test::TempDir to;
        ASSERT_TRUE(to.write("sys/sysfile.ini", "precious"));
        ASSERT_TRUE(to.write("jisyo/user.txt", "precious too"));
        ASSERT_TRUE(to.write("jisyo/user.txt.restoring", "a stray new copy"));
        RestoreJournal j;
        j.phase = phase;
        // In each phase, the entries cite the two precious files with that foreign hash. Neither
        // file's content matches what the journal recorded, so recovery fails and both keep their
        // bytes.
        j.entries.push_back({to.file("sys/sysfile.ini"), false, someHash, {}});
        j.entries.push_back({to.file("jisyo/user.txt"), true, {}, someHash});
        ASSERT_TRUE(to.write("sys/restore.journal", formatJournal(j)));
        EXPECT_EQ(recoverInterruptedRestore(to.path()), Recovery::Failed);
        EXPECT_EQ(to.read("sys/sysfile.ini"), "precious");
        EXPECT_EQ(to.read("jisyo/user.txt"), "precious too");
    }
    test::TempDir to;
    ASSERT_TRUE(to.write("sys/sysfile.ini", "precious"));
    // The header claims one file but no entry follows, so the journal cannot be read as a whole.
    ASSERT_TRUE(to.write("sys/restore.journal", "vekora-restore-journal 1\nphase commit\nfiles 1\n"));
    ASSERT_TRUE(to.write("jisyo/user.txt.restoring", "left by a restore of an older version"));
    EXPECT_EQ(recoverInterruptedRestore(to.path()), Recovery::Failed);
    EXPECT_EQ(to.read("sys/sysfile.ini"), "precious");
    // The unreadable journal is renamed with -damaged instead of deleted, the stray stage copy is
    // removed, and sysfile.ini stays.
    EXPECT_TRUE(QFileInfo::exists(to.file("sys/restore.journal-damaged")));
    EXPECT_FALSE(QFileInfo::exists(to.file("sys/restore.journal")));
    EXPECT_FALSE(QFileInfo::exists(to.file("jisyo/user.txt.restoring")));
}

// A backup never packs a state a restore is half way through.
TEST(StateArchive, BackupIsRefusedWhileARestoreJournalIsThere) {
    test::TempDir from, usb;
    writeTree(from, kState);
    // An empty journal is enough: the presence of sys/restore.journal stops the backup, which
    // names the restore in its message and writes no archive.
    ASSERT_TRUE(from.write("sys/restore.journal", formatJournal({})));
    const std::optional<QString> err = backUpState(at(from), usb.file("a.vkb"));
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->contains(QLatin1String("restore"))) << err->toStdString();
    EXPECT_FALSE(QFileInfo::exists(usb.file("a.vkb")));
}
