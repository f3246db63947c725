// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and reading files as a carer set them up: protections, links, modes,
// leftovers of a killed save, and paths that are not plain files.
#include "core/AtomicFile.h"

#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
    return st.st_mode & 07777;
}

void chmodTo(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// Sets the umask for one test and gives the old one back.
struct UmaskScope {
    explicit UmaskScope(mode_t m) : old(::umask(m)) {}
    ~UmaskScope() { ::umask(old); }
    mode_t old;
};

}  // namespace

TEST(AtomicFile, WriteProtectedFileIsNotReplaced) {
    TempDir dir;
    ASSERT_TRUE(dir.write("locked.ini", "old"));
    const QString path = dir.file("locked.ini");
    chmodTo(path, 0444);
    EXPECT_TRUE(isWriteProtected(path));
    EXPECT_TRUE(writeFileAtomically(path, "new").has_value());
    EXPECT_EQ(dir.read("locked.ini"), "old");
    EXPECT_EQ(modeOf(path), mode_t(0444));
    // Through a link the target's protection counts.
    ASSERT_TRUE(QFile::link(path, dir.file("link.ini")));
    EXPECT_TRUE(isWriteProtected(dir.file("link.ini")));
    EXPECT_TRUE(writeFileAtomically(dir.file("link.ini"), "new").has_value());
    EXPECT_EQ(dir.read("locked.ini"), "old");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST(AtomicFile, SymbolicLinkIsSavedThroughToItsTarget) {
    TempDir dir;
    ASSERT_TRUE(dir.write("real/settings.ini", "old"));
    // A relative link, and a link to that link.
    ASSERT_EQ(::symlink("real/settings.ini", QFile::encodeName(dir.file("link.ini")).constData()), 0);
    ASSERT_TRUE(QFile::link(dir.file("link.ini"), dir.file("link2.ini")));
    ASSERT_FALSE(writeFileAtomically(dir.file("link2.ini"), "new").has_value());
    EXPECT_TRUE(QFileInfo(dir.file("link.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.file("link2.ini")).isSymLink());
    EXPECT_EQ(dir.read("real/settings.ini"), "new");
    EXPECT_FALSE(isWriteProtected(dir.file("link2.ini")));
    // A link to a file not there yet creates the file it names.
    ASSERT_EQ(::symlink("real/later.ini", QFile::encodeName(dir.file("dangling.ini")).constData()), 0);
    ASSERT_FALSE(writeFileAtomically(dir.file("dangling.ini"), "first").has_value());
    EXPECT_TRUE(QFileInfo(dir.file("dangling.ini")).isSymLink());
    EXPECT_EQ(dir.read("real/later.ini"), "first");
}

TEST(AtomicFile, ReplacedFileKeepsItsModeAndNewFilesFollowTheUmask) {
    TempDir dir;
    UmaskScope umask(077);
    ASSERT_TRUE(dir.write("shared.txt", "old"));
    chmodTo(dir.file("shared.txt"), 0664);
    ASSERT_FALSE(writeFileAtomically(dir.file("shared.txt"), "new").has_value());
    EXPECT_EQ(modeOf(dir.file("shared.txt")), mode_t(0664));
    EXPECT_EQ(dir.read("shared.txt"), "new");

    ASSERT_FALSE(writeFileAtomically(dir.file("private.txt"), "words").has_value());
    EXPECT_EQ(modeOf(dir.file("private.txt")), mode_t(0600));
    ::umask(022);
    ASSERT_FALSE(writeFileAtomically(dir.file("open.txt"), "words").has_value());
    EXPECT_EQ(modeOf(dir.file("open.txt")), mode_t(0644));
    // A backup is no more readable than the file it copies.
    chmodTo(dir.file("private.txt"), 0600);
    ASSERT_TRUE(copyFileAtomically(dir.file("private.txt"), dir.file("private-b.txt")));
    EXPECT_EQ(modeOf(dir.file("private-b.txt")), mode_t(0600));
    EXPECT_EQ(dir.read("private-b.txt"), "words");
}

TEST(AtomicFile, LeftoverTemporariesAreRemovedAndNothingElse) {
    TempDir dir;
    const QStringList leftovers{".user.txt.vekora-tmp-a1B2c3", ".sysfile.ini.vekora-tmp-zzzzzz"};
    const QStringList kept{"user.txt", ".user.txt.swp", "user.txt.vekora-tmp-a1B2c3", ".x.vekora-tmp-short",
                           ".hidden"};
    for (const QString& n : leftovers + kept) ASSERT_TRUE(dir.write(n, "x"));
    // A link with a leftover's name is not followed nor removed: it is not ours.
    ASSERT_TRUE(QFile::link(dir.file("user.txt"), dir.file(".kihon.txt.vekora-tmp-qwerty")));
    EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 2);
    for (const QString& n : leftovers) EXPECT_FALSE(QFileInfo::exists(dir.file(n))) << qPrintable(n);
    for (const QString& n : kept) EXPECT_TRUE(QFileInfo::exists(dir.file(n))) << qPrintable(n);
    EXPECT_TRUE(QFileInfo(dir.file(".kihon.txt.vekora-tmp-qwerty")).isSymLink());
    EXPECT_EQ(dir.read("user.txt"), "x");
    EXPECT_EQ(removeLeftoverTemporaries(dir.file("missing")), 0);
}

TEST(AtomicFile, ReadTakesOnlyRegularFilesUpToTheCap) {
    TempDir dir;
    ASSERT_TRUE(dir.write("small.txt", QByteArray(100, 'a')));
    ASSERT_TRUE(dir.write("empty.txt", QByteArray()));
    const QString fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_EQ(readWholeFile(dir.file("small.txt"), 100), QByteArray(100, 'a'));
    EXPECT_EQ(readWholeFile(dir.file("empty.txt")), QByteArray());
    EXPECT_FALSE(readWholeFile(dir.file("small.txt"), 99).has_value());
    EXPECT_FALSE(readWholeFile(dir.file("missing.txt")).has_value());
    // A FIFO with no writer would block an ordinary open for ever.
    EXPECT_FALSE(readWholeFile(fifo).has_value());
    EXPECT_FALSE(readWholeFile(QStringLiteral("/dev/zero")).has_value());
    EXPECT_FALSE(readWholeFile(dir.path()).has_value());
    // And neither is ever replaced by a save.
    EXPECT_TRUE(writeFileAtomically(fifo, "x").has_value());
    EXPECT_TRUE(QFileInfo(fifo).exists());
}

// A stage file is made anew: a link left at its name from a run cut short is
// removed, never written through, and the stage takes the mode of the file it
// will replace.
TEST(AtomicFile, StageFileIsCreatedExclusivelyAndTakesTheReplacedFilesMode) {
    TempDir dir, elsewhere;
    ASSERT_TRUE(elsewhere.write("victim.txt", "not yours"));
    ASSERT_TRUE(dir.write("user.txt", "old"));
    chmodTo(dir.file("user.txt"), 0600);
    ASSERT_TRUE(QFile::link(elsewhere.file("victim.txt"), dir.file("user.txt.restoring")));
    ASSERT_EQ(writeStageFile(dir.file("user.txt.restoring"), "new", dir.file("user.txt")), std::nullopt);
    EXPECT_EQ(elsewhere.read("victim.txt"), "not yours");
    EXPECT_FALSE(QFileInfo(dir.file("user.txt.restoring")).isSymLink());
    EXPECT_EQ(dir.read("user.txt.restoring"), "new");
    EXPECT_EQ(modeOf(dir.file("user.txt.restoring")), mode_t(0600));

    // Without a file to take after, the umask decides.
    UmaskScope umask(022);
    ASSERT_EQ(writeStageFile(dir.file("order.txt.restoring"), "x", QString()), std::nullopt);
    EXPECT_EQ(modeOf(dir.file("order.txt.restoring")), mode_t(0644));
}
