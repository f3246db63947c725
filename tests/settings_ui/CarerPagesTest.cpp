// The carer's pages on the settings screen: what "ＯＫ", "キャンセル" and a
// restore do with the user's files.
#include "core/ShiftJis.h"
#include "settings_ui/SettingsDialog.h"
#include "tests/fakes/FakeLoginStart.h"
#include "tests/fakes/TempDir.h"

#include <QApplication>
#include "tests/fakes/TestApplication.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

QByteArray sjis(const QString& s) { return toShiftJis(s).bytes; }

class CarerPagesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::application(); }

    CarerPagesTest() : file(app.path(), app.file("sys/sysfile.ini"), {}), screen(settings, file, AppPaths(app.path()), login) {
        app.write("jisyo/kihon.txt", sjis(QStringLiteral("50:かさ\r\n")));
        app.write("jisyo/user.txt", sjis(QStringLiteral("9:かばん\r\n0:かえ\r\n")));
        file.save(Settings{});
    }

    SettingsDialog& open() {
        dialog.reset();
        pages = std::make_unique<CarerPages>(
            CarerPorts{app.file("jisyo"), {app.path(), app.file("sys/sysfile.ini")}, [this] { return mayChange; },
                       [this](QWidget*, bool) { return chosenArchive; },
                       [this](QWidget*, const QString& q) {
                           questions << q;
                           return confirmAnswer;
                       }});
        dialog = std::make_unique<SettingsDialog>(screen, [](QWidget*) { return std::optional<QColor>(); });
        dialog->attachCarerPages(*pages);
        dialog->loadScreen();
        dialog->show();
        return *dialog;
    }
    template <typename W>
    W* child(const QString& name) {
        return test::child<W>(dialog.get(), name);
    }
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    QStringList listed() {
        QStringList l;
        auto* list = child<QListWidget>(QStringLiteral("UserWordsList"));
        for (int i = 0; i < list->count(); ++i) l << list->item(i)->data(Qt::UserRole).toString();
        return l;
    }

    TempDir app;
    test::FakeLoginStart login;
    Settings settings;
    SettingsFile file;
    SettingsScreen screen;
    bool mayChange = true;
    QString chosenArchive;
    bool confirmAnswer = false;
    QStringList questions;
    std::unique_ptr<CarerPages> pages;
    std::unique_ptr<SettingsDialog> dialog;
};

}  // namespace

TEST_F(CarerPagesTest, DeletingAndAddingAreSavedByOkOnly) {
    const QByteArray before = app.read("jisyo/user.txt");
    open();
    click(QStringLiteral("UserWordsPage"));
    EXPECT_EQ(child<QStackedWidget>(QString())->currentWidget(), static_cast<QWidget*>(pages->userWordsPage()));
    EXPECT_EQ(listed(), QStringList({"かえ", "かばん"})) << "newest first: かえ was learned last";
    child<QListWidget>(QStringLiteral("UserWordsList"))->setCurrentRow(1);
    click(QStringLiteral("UserWordsDelete"));
    child<QLineEdit>(QStringLiteral("UserWordsNew"))->setText(QStringLiteral("かぜ"));
    click(QStringLiteral("UserWordsAdd"));
    EXPECT_EQ(listed(), QStringList({"かぜ", "かえ"}));
    child<QLineEdit>(QStringLiteral("UserWordsFilter"))->setText(QStringLiteral("かぜ"));
    EXPECT_EQ(listed(), QStringList({"かぜ"}));

    click(QStringLiteral("Cancel"));
    EXPECT_EQ(app.read("jisyo/user.txt"), before);

    open();
    child<QListWidget>(QStringLiteral("UserWordsList"))->setCurrentRow(1);
    click(QStringLiteral("UserWordsDelete"));
    click(QStringLiteral("Ok"));
    EXPECT_EQ(dialog->nextScreen(), QStringLiteral("main"));
    EXPECT_EQ(app.read("jisyo/user.txt"), sjis(QStringLiteral("0:かえ\r\n")));
    EXPECT_EQ(app.read("jisyo/user-b.txt"), before);
}

TEST_F(CarerPagesTest, DeletingAWordForgetsItsPairsAndSentencesAndTheButtonForgetsAllAfterAsking) {
    LearnedSpeech said;
    said.learnSentence(LearnedSpeech::wordsOf(QStringLiteral("かばん を とって")));
    said.learnSentence(LearnedSpeech::wordsOf(QStringLiteral("かえ ります")));
    app.write("jisyo/next.txt", said.format());
    auto reload = [this] {
        LearnedSpeech l;
        LearnedSpeechFile(app.file("jisyo")).load(l);
        return l;
    };

    open();
    child<QListWidget>(QStringLiteral("UserWordsList"))->setCurrentRow(1);  // かばん
    click(QStringLiteral("UserWordsDelete"));
    click(QStringLiteral("Ok"));
    LearnedSpeech after = reload();
    EXPECT_TRUE(after.nextWords(QStringLiteral("かばん"), 4).isEmpty());
    EXPECT_EQ(after.sentenceCount(), 1);
    EXPECT_EQ(after.nextWords(QStringLiteral("かえ"), 4), QStringList{QStringLiteral("ります")});

    // Asked, answered no: nothing is forgotten.
    open();
    click(QStringLiteral("UserWordsForgetSentences"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("1 件"))) << questions[0].toStdString();
    click(QStringLiteral("Ok"));
    EXPECT_EQ(reload().sentenceCount(), 1);
    // Yes, then Cancel: still nothing; yes and OK: all forgotten, the dictionary untouched.
    confirmAnswer = true;
    open();
    click(QStringLiteral("UserWordsForgetSentences"));
    click(QStringLiteral("Cancel"));
    EXPECT_EQ(reload().sentenceCount(), 1);
    const QByteArray words = app.read("jisyo/user.txt");
    open();
    click(QStringLiteral("UserWordsForgetSentences"));
    click(QStringLiteral("Ok"));
    EXPECT_EQ(reload().sentenceCount(), 0);
    EXPECT_EQ(reload().pairCount(), 0);
    EXPECT_EQ(app.read("jisyo/user.txt"), words);
}

TEST_F(CarerPagesTest, AWordThatCannotBeAddedSaysWhyAndChangesNothing) {
    open();
    child<QLineEdit>(QStringLiteral("UserWordsNew"))->setText(QStringLiteral("カタカナ"));
    click(QStringLiteral("UserWordsAdd"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("UserWordsMessage"))->text(), *UserWords::problemWith(QStringLiteral("カタカナ")));
    EXPECT_EQ(listed(), QStringList({"かえ", "かばん"}));
    EXPECT_FALSE(pages->words().changed());
}

TEST_F(CarerPagesTest, OkKeepsTheDialogOpenWhileAnotherBoardHoldsTheFiles) {
    const QByteArray before = app.read("jisyo/user.txt");
    mayChange = false;
    open();
    click(QStringLiteral("UserWordsDelete"));
    click(QStringLiteral("Ok"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(child<QLabel>(QStringLiteral("UserWordsMessage"))->text(), carerText::BoardRunning);
    EXPECT_EQ(app.read("jisyo/user.txt"), before);
}

TEST_F(CarerPagesTest, ARestoreClosesTheScreenWithoutWritingOverIt) {
    TempDir other, usb;
    other.write("sys/sysfile.ini", "restored settings\r\n");
    other.write("jisyo/user.txt", sjis(QStringLiteral("3:ほか\r\n")));
    ASSERT_EQ(backUpState({other.path(), other.file("sys/sysfile.ini")}, usb.file("b.vkb")), std::nullopt);
    chosenArchive = usb.file("b.vkb");
    open();
    click(QStringLiteral("UserWordsDelete"));  // an edit the restore drops
    click(QStringLiteral("BackupPage"));
    click(QStringLiteral("BackupRestore"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->nextScreen(), QStringLiteral("main"));
    EXPECT_EQ(app.read("sys/sysfile.ini"), QByteArray("restored settings\r\n"));
    EXPECT_EQ(app.read("jisyo/user.txt"), sjis(QStringLiteral("3:ほか\r\n")));
}

TEST_F(CarerPagesTest, ADamagedArchiveIsRefusedOnTheScreen) {
    TempDir usb;
    usb.write("bad.vkb", "VEKORA-BACKUP-1\nshort");
    chosenArchive = usb.file("bad.vkb");
    const QByteArray before = app.read("jisyo/user.txt");
    open();
    click(QStringLiteral("BackupPage"));
    click(QStringLiteral("BackupRestore"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("BackupMessage"))->text().contains(QStringLiteral("nothing was restored")));
    EXPECT_EQ(app.read("jisyo/user.txt"), before);

    chosenArchive = usb.file("good.vkb");
    click(QStringLiteral("BackupSave"));
    EXPECT_TRUE(unpackArchive(usb.read("good.vkb")).problem.isEmpty());
}
