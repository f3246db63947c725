// SPDX-License-Identifier: GPL-3.0-or-later
// The carer's pages on the settings screen: what "ＯＫ", "キャンセル" and a
// restore do with the user's files.
#include "core/ShiftJis.h"
#include "settings_ui/SettingsConversions.h"
#include "settings_ui/SettingsDialog.h"
#include "tests/fakes/FakeLoginStart.h"
#include "tests/fakes/FakeSettingsPorts.h"
#include "tests/fakes/TempDir.h"

#include <QApplication>
#include "tests/fakes/TestApplication.h"
#include <QGroupBox>
#include <QKeyEvent>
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

// Tests write and read the user's files as raw bytes, so every expected line is encoded to
// Shift-JIS here before it is compared.
QByteArray sjis(const QString& s) { return toShiftJis(s).bytes; }

// Each test gets a fresh folder with a basic dictionary, a user dictionary of two words (かばん used
// 9 times, かえ 0 times) and a default settings file, so no test sees another's edits.
class CarerPagesTest : public testing::Test {
protected:
    // Widgets need the application object, so it is made once for the whole suite before any
    // fixture is built.
    static void SetUpTestSuite() { test::application(); }

    // Members are built in the order they are declared, not in the order of this list, and both
    // file and screen use members declared above them.
    CarerPagesTest() : file(app.path(), app.file("sys/sysfile.ini"), {}), screen(settings, file, AppPaths(app.path()), login, ports) {
        app.write("jisyo/kihon.txt", sjis(QStringLiteral("50:かさ\r\n")));
        // Each user-dictionary line is "uses:word" ended by CR LF; the list shows the last line
        // first, which is why かえ heads it.
        app.write("jisyo/user.txt", sjis(QStringLiteral("9:かばん\r\n0:かえ\r\n")));
        file.save(Settings{});
    }

    // Builds the pages and dialog anew, so each call reads the files as they now stand on disk.
    // The dialog is attached to the pages, so it is destroyed first, before the pages it was given
    // are replaced.
    SettingsDialog& open() {
        dialog.reset();
        pages = std::make_unique<CarerPages>(app.file("jisyo"), StateLocations{app.path(), app.file("sys/sysfile.ini")},
                                             ports);
        dialog = std::make_unique<SettingsDialog>(screen, ports);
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
    // Reads the word kept under Qt::UserRole rather than the shown text, which also carries a use
    // count such as "（9回）" or the added mark.
    QStringList listed() {
        QStringList l;
        auto* list = child<QListWidget>(QStringLiteral("UserWordsList"));
        for (int i = 0; i < list->count(); ++i) l << list->item(i)->data(Qt::UserRole).toString();
        return l;
    }

    // dialog is declared last, so it is destroyed first, while the pages and the screen it works
    // with still exist.
    TempDir app;
    test::FakeLoginStart login;
    Settings settings;
    SettingsFile file;
    test::FakeSettingsPorts ports;
    SettingsScreen screen;
    std::unique_ptr<CarerPages> pages;
    std::unique_ptr<SettingsDialog> dialog;
};

}  // namespace

// Row 1 is かばん; the added かぜ goes to the top, and the filter narrows the list to words that match
// what is typed.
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

    // A new open rereads the untouched file, so row 1 is かばん again. ＯＫ writes the one remaining
    // line and keeps the earlier file as user-b.txt.
    open();
    child<QListWidget>(QStringLiteral("UserWordsList"))->setCurrentRow(1);
    click(QStringLiteral("UserWordsDelete"));
    click(QStringLiteral("Ok"));
    EXPECT_EQ(dialog->nextScreen(), QStringLiteral("main"));
    EXPECT_EQ(app.read("jisyo/user.txt"), sjis(QStringLiteral("0:かえ\r\n")));
    EXPECT_EQ(app.read("jisyo/user-b.txt"), before);
}

// A damaged word file set aside at a load is shown: when, and where it lies;
// its clean words are listed as ever. Without one nothing is said.
TEST_F(CarerPagesTest, AWordFileSetAsideIsShownWithWhenAndWhere) {
    open();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("UserWordsSetAside")), nullptr);
    // A damaged first line ahead of a clean one: the load sets the file aside and keeps only the
    // clean word.
    app.write("jisyo/user.txt", QByteArray("1:\xff\x82\xa0\r\n", 7) + sjis(QStringLiteral("9:かばん\r\n")));
    open();
    auto* aside = child<QLabel>(QStringLiteral("UserWordsSetAside"));
    ASSERT_NE(aside, nullptr);
    // Path and time are taken from the dictionary's own record of the set-aside file, so the label
    // is checked against that file and not against a guessed name.
    const auto files = Dictionary::userFilesSetAside(app.file("jisyo"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(aside->text().contains(files[0].path)) << aside->text().toStdString();
    EXPECT_TRUE(aside->text().contains(files[0].when.toString(QStringLiteral("yyyy年M月d日 H時mm分"))));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("かばん")});
}

// The fake answers every confirmation with confirmAnswer; it starts as "no". Two sentences are
// learned, one of them containing かばん.
TEST_F(CarerPagesTest, DeletingAWordForgetsItsPairsAndSentencesAndTheButtonForgetsAllAfterAsking) {
    ports.confirmAnswer = false;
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
    // Deleting かばん drops its word pairs and the sentence it was in, leaving only the かえ sentence.
    LearnedSpeech after = reload();
    EXPECT_TRUE(after.nextWords(QStringLiteral("かばん"), 4).isEmpty());
    EXPECT_EQ(after.sentenceCount(), 1);
    EXPECT_EQ(after.nextWords(QStringLiteral("かえ"), 4), QStringList{QStringLiteral("ります")});

    // Asked, answered no: nothing is forgotten.
    open();
    click(QStringLiteral("UserWordsForgetSentences"));
    ASSERT_EQ(ports.asked.size(), 1);
    // The question gives the number of sentences that would be forgotten: the one left after the
    // deletion.
    EXPECT_TRUE(ports.asked[0].contains(QStringLiteral("1 件"))) << ports.asked[0].toStdString();
    click(QStringLiteral("Ok"));
    EXPECT_EQ(reload().sentenceCount(), 1);
    // Yes, then Cancel: still nothing; yes and OK: all forgotten, the dictionary untouched.
    ports.confirmAnswer = true;
    open();
    click(QStringLiteral("UserWordsForgetSentences"));
    click(QStringLiteral("Cancel"));
    EXPECT_EQ(reload().sentenceCount(), 1);
    // Kept so the final check can prove that forgetting sentences leaves the dictionary file byte
    // for byte as it was.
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
    // problemWith gives the refusal text for a word that cannot be added; the label shows exactly
    // that text, and the page keeps no change.
    EXPECT_EQ(child<QLabel>(QStringLiteral("UserWordsMessage"))->text(), *UserWords::problemWith(QStringLiteral("カタカナ")));
    EXPECT_EQ(listed(), QStringList({"かえ", "かばん"}));
    EXPECT_FALSE(pages->words().changed());
}

// While another board holds the files the carer learns it as the screen opens,
// cannot make changes that could not be saved, and ＯＫ still saves the settings.
TEST_F(CarerPagesTest, WhileABoardRunsTheScreenSaysSoAtOnceAndOkSavesTheSettings) {
    const QByteArray before = app.read("jisyo/user.txt");
    // Tells the fake ports that another board holds the user's files, which is what the screen
    // checks as it opens.
    ports.mayChange = false;
    open();
    auto* notice = child<QLabel>(QStringLiteral("BoardRunningNotice"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), carerText::BoardRunningAtOpen);
    for (const char* shut : {"UserWordsDelete", "UserWordsAdd", "BackupRestore"})
        EXPECT_FALSE(child<QWidget>(QString::fromLatin1(shut))->isEnabled()) << shut;
    click(QStringLiteral("UserWordsPage"));
    child<QListWidget>(QStringLiteral("UserWordsList"))->setCurrentRow(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The Delete key is closed off too, not only the button.
    QApplication::sendEvent(child<QListWidget>(QStringLiteral("UserWordsList")), &del);
    EXPECT_FALSE(pages->words().changed());
    // A plain settings field: saving it proves ＯＫ still writes the settings file, read back here
    // as ScanInterval 1234, while the word file stays as it was.
    child<QLineEdit>(QStringLiteral("Text1_1"))->setText(QStringLiteral("1234"));
    click(QStringLiteral("Ok"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->nextScreen(), QStringLiteral("main"));
    Settings saved;
    parseSettings(app.read("sys/sysfile.ini"), saved);
    EXPECT_EQ(saved.ScanInterval, 1234);
    EXPECT_EQ(app.read("jisyo/user.txt"), before);

    ports.mayChange = true;
    open();
    // With the files free the notice is not just hidden but never made.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("BoardRunningNotice")), nullptr);
}

// Delete acts on a highlighted word only: a click beside the list takes the
// highlight away but leaves the current row, which must not be deleted.
TEST_F(CarerPagesTest, DeleteActsOnlyOnAHighlightedWord) {
    open();
    click(QStringLiteral("UserWordsPage"));
    auto* list = child<QListWidget>(QStringLiteral("UserWordsList"));
    ASSERT_EQ(list->currentRow(), 0);
    // clearSelection leaves currentRow at 0, so a delete that went by the current row alone would
    // remove かえ here.
    list->clearSelection();  // what a click below the last row does
    ASSERT_EQ(list->currentRow(), 0);
    click(QStringLiteral("UserWordsDelete"));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &del);
    EXPECT_EQ(listed(), QStringList({"かえ", "かばん"}));
    EXPECT_FALSE(pages->words().changed());
    // Making row 1 current also highlights it, so this delete takes かばん.
    list->setCurrentRow(1);
    click(QStringLiteral("UserWordsDelete"));
    EXPECT_EQ(listed(), QStringList({"かえ"}));
}

// A word the carer adds shows as added, not as "0 uses"; the page says how long a word may be.
TEST_F(CarerPagesTest, AnAddedWordShowsAsAddedAndThePageSaysTheLimit) {
    open();
    // The limit in the hint comes from Dictionary::kLongestWordFloor, so it follows that constant.
    EXPECT_TRUE(child<QLabel>(QStringLiteral("UserWordsMessage"))
                    ->text()
                    .contains(QStringLiteral("2～%1文字").arg(Dictionary::kLongestWordFloor)));
    child<QLineEdit>(QStringLiteral("UserWordsNew"))->setText(QStringLiteral("かぜ"));
    click(QStringLiteral("UserWordsAdd"));
    auto* list = child<QListWidget>(QStringLiteral("UserWordsList"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("かぜ　") + carerText::AddedMark);
    // The added かぜ is row 0, which moves かばん to row 2, still shown with its use count.
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("かばん　（9回）"));
    // One character and one more than the limit are both refused; the count stays at 3 after each
    // try.
    for (const QString& refused : {QStringLiteral("か"), QString(Dictionary::kLongestWordFloor + 1, u'か')}) {
        child<QLineEdit>(QStringLiteral("UserWordsNew"))->setText(refused);
        click(QStringLiteral("UserWordsAdd"));
        EXPECT_EQ(list->count(), 3) << refused.size();
    }
}

TEST_F(CarerPagesTest, ARestoreClosesTheScreenWithoutWritingOverIt) {
    TempDir other, usb;
    other.write("sys/sysfile.ini", "restored settings\r\n");
    other.write("jisyo/kihon.txt", sjis(QStringLiteral("50:かさ\r\n")));
    other.write("jisyo/user.txt", sjis(QStringLiteral("3:ほか\r\n")));
    // Packs a second folder into an archive on the fake stick; no problem comes back when the
    // backup succeeds.
    ASSERT_EQ(backUpState({other.path(), other.file("sys/sysfile.ini")}, usb.file("b.vkb")), std::nullopt);
    ports.archive = usb.file("b.vkb");
    const QByteArray before = app.read("jisyo/user.txt");
    open();
    // Deletes the current word, かえ, an unsaved edit that must not be written after the restore.
    click(QStringLiteral("UserWordsDelete"));  // an edit the restore drops
    click(QStringLiteral("BackupPage"));

    // Asked first: "no" restores nothing.
    ports.confirmAnswer = false;
    click(QStringLiteral("BackupRestore"));
    EXPECT_EQ(ports.asked, QStringList{carerText::RestoreQuestion});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(app.read("jisyo/user.txt"), before);
    EXPECT_TRUE(ports.told.isEmpty());

    ports.confirmAnswer = true;
    click(QStringLiteral("BackupRestore"));
    // The result message comes before the screen closes, and the closed screen saves nothing, so
    // the files are the archive's own.
    EXPECT_EQ(ports.told, QStringList{carerText::Restored}) << "the result is said before the screen closes";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->nextScreen(), QStringLiteral("main"));
    EXPECT_EQ(app.read("sys/sysfile.ini"), QByteArray("restored settings\r\n"));
    EXPECT_EQ(app.read("jisyo/user.txt"), sjis(QStringLiteral("3:ほか\r\n")));
}

TEST_F(CarerPagesTest, ADamagedArchiveIsRefusedOnTheScreen) {
    TempDir usb;
    // The header is present but the content is cut short, so unpacking reports a problem and
    // nothing is restored.
    usb.write("bad.vkb", "VEKORA-BACKUP-1\nshort");
    ports.archive = usb.file("bad.vkb");
    const QByteArray before = app.read("jisyo/user.txt");
    open();
    click(QStringLiteral("BackupPage"));
    click(QStringLiteral("BackupRestore"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("BackupMessage"))->text().contains(QStringLiteral("nothing was restored")));
    EXPECT_EQ(app.read("jisyo/user.txt"), before);

    // After the refusal the screen still works: saving writes a new archive that unpacks without a
    // problem.
    ports.archive = usb.file("good.vkb");
    click(QStringLiteral("BackupSave"));
    EXPECT_TRUE(unpackArchive(usb.read("good.vkb")).problem.isEmpty());
}
