// SPDX-License-Identifier: GPL-3.0-or-later
// An installed program folder sends each user to a program folder of their own,
// laid out like the portable one; a portable folder is used as it is.
#include "core/AppPaths.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vekora {
namespace {

using test::TempDir;

class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        inst = tmp.file("usr/lib/vekora");
        home = tmp.file("home/.local/share");
        for (const char* exe : {"vekora", "設定", "sys/rudora"}) writeExecutable(QString::fromUtf8(exe));
        ASSERT_TRUE(tmp.write("usr/lib/vekora/sys/st1b.wav", "RIFF-cue"));
        ASSERT_TRUE(tmp.write("usr/lib/vekora/sys/voice/v.htsvoice", "voice"));
        ASSERT_TRUE(tmp.write("usr/lib/vekora/jisyo/kihon.txt", "あい:1\r\n"));
        ASSERT_TRUE(tmp.write("usr/lib/vekora/koe/zirvo/setdata.txt", "zirvo\r\n"));
        ASSERT_TRUE(tmp.write("usr/lib/vekora/vekora-installed", "marker"));
    }
    void writeExecutable(const QString& rel) {
        ASSERT_TRUE(tmp.write(QStringLiteral("usr/lib/vekora/") + rel, "#!"));
        QFile::setPermissions(inst + u'/' + rel, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString user() const { return home + QStringLiteral("/vekora"); }
    TempDir tmp;
    QString inst, home;
};

TEST_F(UserFolder, FirstStartLaysOutTheUsersFolder) {
    const AppPaths paths = AppPaths::resolve(inst, home);
    EXPECT_EQ(paths.appDir(), user());
    EXPECT_EQ(paths.installDir(), inst);
    EXPECT_TRUE(paths.perUser());
    EXPECT_EQ(paths.defaultSettingsPath(), user() + QStringLiteral("/sys/sysfile.ini"));

    struct Expect {
        const char* path;
        bool link;
    };
    for (const Expect& e : {Expect{"vekora", true}, Expect{"設定", true}, Expect{"sys/rudora", true}, Expect{"sys/voice", true},
                            Expect{"koe/zirvo", true}, Expect{"sys/st1b.wav", false}, Expect{"jisyo/kihon.txt", false}}) {
        SCOPED_TRACE(e.path);
        const QFileInfo f(user() + u'/' + QString::fromUtf8(e.path));
        ASSERT_TRUE(f.exists());
        EXPECT_EQ(f.isSymLink(), e.link);
        if (!e.link) {
            EXPECT_TRUE(f.isWritable());
        }
    }
    EXPECT_EQ(tmp.read("home/.local/share/vekora/jisyo/kihon.txt"), QByteArray("あい:1\r\n"));
    EXPECT_EQ(tmp.read("home/.local/share/vekora/koe/zirvo/setdata.txt"), QByteArray("zirvo\r\n"));
    EXPECT_FALSE(QFileInfo::exists(user() + QStringLiteral("/vekora-installed")));
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/sys/sysfile.ini")));
}

TEST_F(UserFolder, LaterStartsKeepTheUsersFilesAndMendBrokenLinks) {
    AppPaths::resolve(inst, home);
    ASSERT_TRUE(tmp.write("home/.local/share/vekora/jisyo/kihon.txt", "あい:7\r\n"));  // the user's counts
    ASSERT_TRUE(tmp.write("home/.local/share/vekora/sys/st1b.wav", "carer's own cue"));
    ASSERT_TRUE(tmp.write("home/.local/share/vekora/koe/mine/setdata.txt", "mine\r\n"));
    const QString rudora = user() + QStringLiteral("/sys/rudora");
    ASSERT_TRUE(QFile::remove(rudora));
    ASSERT_TRUE(QFile::link(tmp.file("gone/rudora"), rudora));  // left by an older installation

    AppPaths::resolve(inst, home);
    EXPECT_EQ(tmp.read("home/.local/share/vekora/jisyo/kihon.txt"), QByteArray("あい:7\r\n"));
    EXPECT_EQ(tmp.read("home/.local/share/vekora/sys/st1b.wav"), QByteArray("carer's own cue"));
    EXPECT_EQ(tmp.read("home/.local/share/vekora/koe/mine/setdata.txt"), QByteArray("mine\r\n"));
    EXPECT_EQ(QFileInfo(rudora).symLinkTarget(), inst + QStringLiteral("/sys/rudora"));
}

// A carer who put a link in place of the dictionary (their own word list kept
// elsewhere) keeps it; one that leads nowhere is mended with a copy.
TEST_F(UserFolder, ACarersLinkInPlaceOfACopiedFileStays) {
    AppPaths::resolve(inst, home);
    ASSERT_TRUE(tmp.write("carer/kihon.txt", "かれ:3\r\n"));
    const QString dict = user() + QStringLiteral("/jisyo/kihon.txt");
    const QString cue = user() + QStringLiteral("/sys/st1b.wav");
    ASSERT_TRUE(QFile::remove(dict));
    ASSERT_TRUE(QFile::link(tmp.file("carer/kihon.txt"), dict));
    ASSERT_TRUE(QFile::remove(cue));
    ASSERT_TRUE(QFile::link(tmp.file("carer/gone.wav"), cue));

    AppPaths::resolve(inst, home);
    EXPECT_EQ(QFileInfo(dict).symLinkTarget(), tmp.file("carer/kihon.txt"));
    EXPECT_EQ(tmp.read("carer/kihon.txt"), QByteArray("かれ:3\r\n"));
    EXPECT_FALSE(QFileInfo(cue).isSymLink());
    EXPECT_EQ(tmp.read("home/.local/share/vekora/sys/st1b.wav"), QByteArray("RIFF-cue"));
}

// The user's folder is a file, or a link that leads nowhere: the start is
// refused with what to mend, instead of a board without words that saves nothing.
TEST_F(UserFolder, AFolderThatCannotBeUsedSaysWhy) {
    EXPECT_TRUE(AppPaths::resolve(inst, home).unusable().isEmpty());
    ASSERT_TRUE(QDir(user()).removeRecursively());
    ASSERT_TRUE(tmp.write("home/.local/share/vekora", "a file"));
    EXPECT_TRUE(AppPaths::resolve(inst, home).unusable().contains(user()));
    ASSERT_TRUE(QFile::remove(user()));
    ASSERT_TRUE(QFile::link(tmp.file("nowhere"), user()));
    const QString why = AppPaths::resolve(inst, home).unusable();
    EXPECT_TRUE(why.contains(user()) && why.contains(tmp.file("nowhere"))) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.file("nowhere")));  // nothing made through the link
}

TEST_F(UserFolder, APortableFolderIsUsedAsItIs) {
    ASSERT_TRUE(QFile::remove(inst + QStringLiteral("/vekora-installed")));
    const AppPaths paths = AppPaths::resolve(inst, home);
    EXPECT_EQ(paths.appDir(), inst);
    EXPECT_FALSE(paths.perUser());
    EXPECT_FALSE(QFileInfo::exists(user()));
}

}  // namespace
}  // namespace vekora
