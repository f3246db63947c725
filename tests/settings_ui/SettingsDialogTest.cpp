// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShiftJis.h"
#include "core/Modes.h"
#include "settings_ui/SettingsConversions.h"
#include "settings_ui/QtTranslations.h"
#include "settings_ui/SettingsDialog.h"
#include "tests/fakes/FakeLoginStart.h"
#include "tests/fakes/FakeSettingsPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/WavBytes.h"
#include "platform/SdlAudioOutput.h"

#include <QApplication>
#include "tests/fakes/TestApplication.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QDoubleSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/fakes/QtPrinters.h"

using namespace vekora;
using vekora::test::FakeLoginStart;
using vekora::test::TempDir;

namespace {

// Shorthand for the Shift-JIS bytes the setdata.txt files are written in.
QByteArray sjis(const QString& s) { return toShiftJis(s).bytes; }

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton) {
    // Maps the local point to global, because the receiver may use either coordinate. The pressed
    // button is always Left, while `buttons` is the set still held, so a release passes
    // Qt::NoButton.
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drives the real widget dialog over a temporary program folder. The colour picker, the phrase
// chooser and the speech trial are answered by FakeSettingsPorts.
class SettingsDialogTest : public testing::Test {
protected:
    // Widgets need one application object for the whole suite, so it is made before any fixture
    // builds a dialog.
    static void SetUpTestSuite() { test::application(); }

    SettingsDialogTest()
        : file(app.path(), app.file("sys/sysfile.ini"), {}), screen(settings, file, AppPaths(app.path()), login, ports) {
        app.write("koe/men/setdata.txt", sjis(QStringLiteral("m\r\nおとこのこえ\r\n220\r\n")));
        app.write("koe/zirvo/setdata.txt", sjis(QStringLiteral("z\r\nずぃるぼ\r\n250\r\n")));
    }

    // Opens the dialog on a stored file; `pick` answers the colour picker.
    SettingsDialog& open(const Settings& stored = Settings{}) {
        // Saves first, because loadScreen fills the controls from the file on disk and not from
        // `settings`.
        file.save(stored);
        // Replacing the pointer destroys any dialog an earlier open() made, so a test can reopen
        // it after a close.
        dialog = std::make_unique<SettingsDialog>(screen, ports);
        dialog->loadScreen();
        dialog->show();
        return *dialog;
    }
    template <typename W>
    W* child(const QString& name) {
        // Looks a widget up by object name below the current dialog; the tests address every
        // control this way.
        return test::child<W>(dialog.get(), name);
    }
    void click(const QString& buttonName) { child<QAbstractButton>(buttonName)->click(); }
    Settings stored() const {
        Settings s;
        parseSettings(app.read("sys/sysfile.ini"), s);
        return s;
    }
    // Swatch k is the label Label6_k, and its background is the colour slot numbered k+1: swatch 0
    // is saved as color(1) and swatch 5 as color(6).
    QColor swatch(int k) { return child<QLabel>(QStringLiteral("Label6_%1").arg(k))->palette().color(QPalette::Window); }

    TempDir app;
    FakeLoginStart login;
    Settings settings;
    SettingsFile file;
    test::FakeSettingsPorts ports;
    SettingsScreen screen;
    std::unique_ptr<SettingsDialog> dialog;
};

TEST_F(SettingsDialogTest, ShowsNineTabsAndTheFrameOfTheChosenTab) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("設定画面"));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    auto* frames = dialog->findChild<QStackedWidget*>();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->currentWidget()->objectName(), "Frame1_1");
    for (int tab = 1; tab <= 9; ++tab) {
        auto* b = child<QToolButton>(QStringLiteral("Tab_%1").arg(tab));
        // TabCaptions is indexed from 0 by tab-1, while FrameCaptions is indexed by the tab number
        // itself.
        EXPECT_EQ(b->text(), fmenu2Text::TabCaptions[static_cast<size_t>(tab - 1)]);
        b->click();
        auto* frame = qobject_cast<QGroupBox*>(frames->currentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), QStringLiteral("Frame1_%1").arg(tab));
        EXPECT_EQ(frame->title(), fmenu2Text::FrameCaptions[static_cast<size_t>(tab)]);
        EXPECT_TRUE(b->isChecked());
    }
    // Every control that carries a caption has it exactly.
    EXPECT_EQ(child<QRadioButton>("Option1_4")->text(), QStringLiteral("1ｽｲｯﾁ　ｽｷｬﾝ(XY2軸)"));
    EXPECT_EQ(child<QRadioButton>("Option5_2")->text(), QStringLiteral("Text-To-Speech"));
    EXPECT_EQ(child<QCheckBox>("Check2")->text(), QStringLiteral("終了時「ｼｽﾃﾑｼｬｯﾄﾀﾞｳﾝ＋電源断」する"));
    EXPECT_EQ(child<QPushButton>("Command7")->text(), QStringLiteral("ユーザー設定を標準配置に戻す"));
    // The caption of Label9 spans seven lines once split on newlines.
    EXPECT_EQ(child<QLabel>("Label9")->text().split(u'\n').size(), 7);
    EXPECT_TRUE(child<QLabel>("Label3")->text().startsWith(QStringLiteral("各パネルの文字は２バイトを１パネル分として読み込みます。\n")));
    EXPECT_EQ(child<QPushButton>("Ok")->text(), QStringLiteral("ＯＫ"));
    EXPECT_EQ(child<QPushButton>("Cancel")->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(child<QPushButton>("EndNow")->text(), QStringLiteral("今すぐ終了する"));
}

TEST_F(SettingsDialogTest, ControlsShowTheStoredSettings) {
    Settings s;
    s.OperationMode = operationMode::MouseDirect;
    s.VoiceOutput = voiceOutput::KeyBord;
    s.VoiceSet = QStringLiteral("zirvo");
    s.UseJoystickSwitch = false;
    s.SystemWaitSeconds = 0.5;
    open(s);
    EXPECT_EQ(child<QLineEdit>("Text1_1")->text(), "1000");
    EXPECT_TRUE(child<QRadioButton>("Option1_5")->isChecked());
    EXPECT_EQ(child<QLabel>("Label10")->text(),
              QStringLiteral("マウスを使用して、直接画面上のパネルを選択します。\nマウスが使用可能な人向けです。\n\n"));
    EXPECT_TRUE(child<QCheckBox>("Check1")->isChecked());
    auto* keyboard = child<QRadioButton>("Option5_4");
    EXPECT_TRUE(keyboard->isChecked());
    // The keyboard output modes can be shown as stored but cannot be chosen here, so their radio
    // buttons are disabled.
    EXPECT_FALSE(keyboard->isEnabled());
    EXPECT_FALSE(child<QRadioButton>("Option5_3")->isEnabled());
    auto* list = child<QListWidget>("List1");
    ASSERT_EQ(list->count(), 2);
    // The voice list is in folder order, men then zirvo, so zirvo is row 1.
    EXPECT_EQ(list->selectedItems().value(0), list->item(1));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "0.5");
    EXPECT_EQ(child<QPlainTextEdit>("Text3")->toPlainText().split(u'\n').first(), QStringLiteral("♪確空戻　　　　や終"));
    // The default colour of slot 1 appears as swatch 0.
    EXPECT_EQ(swatch(0), QColor(170, 170, 200));
}

TEST_F(SettingsDialogTest, LeavingANumberBoxRewritesIt) {
    open();
    auto* box = child<QLineEdit>("Text1_0");
    box->setText(QStringLiteral("2 5 0"));
    // The line edit does not emit editingFinished on its own here, so the test emits it to stand
    // in for focus leaving the box.
    emit box->editingFinished();
    EXPECT_EQ(box->text(), "250");
    auto* limit = child<QLineEdit>("Text5");
    limit->setText(QStringLiteral("1,000"));
    emit limit->editingFinished();
    // Reading stops at the comma, so "1,000" is read as 1, not 1000.
    EXPECT_EQ(limit->text(), "1");
}

TEST_F(SettingsDialogTest, OutputModeButtonsEnableTheirControls) {
    open();
    click("Option5_1");
    EXPECT_FALSE(child<QListWidget>("List1")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("Check3_2")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("Check3_0")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("Check3_1")->isEnabled());
    click("Option5_0");
    EXPECT_TRUE(child<QListWidget>("List1")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("Check3_2")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("Check3_0")->isEnabled());
}

TEST_F(SettingsDialogTest, ClickingAVoiceSetCopiesItsInterval) {
    open();
    auto* list = child<QListWidget>("List1");
    child<QToolButton>("Tab_3")->click();
    // The third tab must be shown so the list has a laid-out geometry. Only then does
    // visualItemRect give a point that hits row 0.
    const QRect r = list->visualItemRect(list->item(0));
    sendMouse(list->viewport(), QEvent::MouseButtonPress, r.center());
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, r.center(), Qt::NoButton);
    EXPECT_EQ(child<QLineEdit>("Text1_0")->text(), "220");
    click("Ok");
    EXPECT_EQ(stored().VoiceSet, "men");
    EXPECT_EQ(stored().VoiceInterval, 220);
}

TEST_F(SettingsDialogTest, PickerConfirmColoursTheSwatchAndCancelChangesNothing) {
    open();
    child<QToolButton>("Tab_4")->click();
    auto* target = child<QLabel>("Label6_5");
    // With no colour to return, the press leaves swatch 5 at its default white.
    ports.colour = std::nullopt;  // the user cancels
    sendMouse(target, QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_EQ(swatch(5), QColor(255, 255, 255));
    ports.colour = QColor(255, 255, 255);
    // Picking white for swatch 0 checks that a confirmed pick is applied even when the new colour
    // is white.
    sendMouse(child<QLabel>("Label6_0"), QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_EQ(swatch(0), QColor(255, 255, 255));
    ports.colour = QColor(1, 2, 3);
    sendMouse(target, QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_EQ(swatch(5), QColor(1, 2, 3));
    click("Ok");
    // Both picks reach the file only through ＯＫ.
    EXPECT_EQ(stored().color(1), (Rgb{255, 255, 255}));
    EXPECT_EQ(stored().color(6), (Rgb{1, 2, 3}));
}

TEST_F(SettingsDialogTest, RedPresetThenOkStoresIt) {
    open();
    click("Command6_3");
    // After preset 3, swatch 3 (slot 4) is (250,250,250) and slot 8 is pure red.
    EXPECT_EQ(swatch(3), QColor(250, 250, 250));
    click("Ok");
    EXPECT_EQ(dialog->nextScreen(), "main");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored().color(4), (Rgb{250, 250, 250}));
    EXPECT_EQ(stored().color(8), (Rgb{250, 0, 0}));
}

TEST_F(SettingsDialogTest, BluePresetThenCancelKeepsTheFile) {
    open();
    const QByteArray before = app.read("sys/sysfile.ini");
    click("Command6_1");
    // The blue preset recolours swatch 0 on screen; Cancel then keeps the file as it was.
    EXPECT_EQ(swatch(0), QColor(0, 0, 0));
    click("Cancel");
    EXPECT_EQ(dialog->nextScreen(), "main");
    EXPECT_EQ(app.read("sys/sysfile.ini"), before);
}

TEST_F(SettingsDialogTest, EndNowAndTheCloseBoxDoNotWrite) {
    open();
    const QByteArray before = app.read("sys/sysfile.ini");
    // An unsaved edit checks that neither way out writes it.
    child<QLineEdit>("Text1_1")->setText("300");
    click("EndNow");
    // EndNow sends the program to "end". The close box, tried next, leaves nextScreen empty.
    EXPECT_EQ(dialog->nextScreen(), "end");
    EXPECT_FALSE(dialog->isVisible());
    open();
    dialog->close();
    EXPECT_EQ(dialog->nextScreen(), "");
    EXPECT_EQ(app.read("sys/sysfile.ini"), before);
}

// Escape is "キャンセル", wherever the focus is: back to the board, nothing written.
TEST_F(SettingsDialogTest, EscapeClosesTheScreenAsCancelDoes) {
    // An empty name stands for the dialog itself. The other two put the focus inside a line edit
    // and a list, which might otherwise consume the key.
    for (const char* target : {"", "Text1_1", "List1"}) {
        open();
        const QByteArray before = app.read("sys/sysfile.ini");
        child<QLineEdit>("Text1_1")->setText("300");
        QWidget* to = *target ? child<QWidget>(QString::fromLatin1(target)) : dialog.get();
        to->setFocus();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(to, &escape);
        EXPECT_FALSE(dialog->isVisible()) << target;
        EXPECT_EQ(dialog->nextScreen(), "main") << target;
        EXPECT_EQ(app.read("sys/sysfile.ini"), before) << target;
    }
}

// A carer ends a number with Enter: that must not press ＯＫ (saving, closing and,
// from 設定, ending the program).
TEST_F(SettingsDialogTest, EnterInATextBoxClosesNothing) {
    open();
    const QByteArray before = app.read("sys/sysfile.ini");
    for (const char* name : {"Text1_0", "Text1_1", "Text4", "Text5", "Text6_0"}) {
        auto* box = child<QLineEdit>(QString::fromLatin1(name));
        box->setFocus();
        box->setText(QStringLiteral("１２"));
        for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
            // Return and keypad Enter are tried one after the other. The keypad key carries
            // KeypadModifier, as a real keypad press would.
            QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            EXPECT_TRUE(dialog->isVisible()) << name;
        }
    }
    EXPECT_EQ(dialog->nextScreen(), "");
    EXPECT_EQ(app.read("sys/sysfile.ini"), before);
    // The full-width digits are read as 12 when the box is left, and OK then saves that value.
    EXPECT_EQ(child<QLineEdit>("Text1_1")->text(), "12");  // Enter still ends the number
    click("Ok");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored().ScanInterval, 12);
}

TEST_F(SettingsDialogTest, AnEditedLayoutBoxIsParsedWithItsLineEnds) {
    open();
    auto* box = child<QPlainTextEdit>("Text3");
    QString text = box->toPlainText();
    // A single-character edit in the box must survive the round trip from text to stored layout,
    // including the line ends the box adds.
    text.replace(QStringLiteral("ゆ"), QStringLiteral("ゐ"));
    box->setPlainText(text);
    // Option2_1 selects the user layout, so ActiveLayout takes the edited text as well.
    click("Option2_1");
    click("Ok");
    const Settings s = stored();
    EXPECT_EQ(s.LayoutChoice, 1);
    QString expected = StandardLayoutText;
    expected.replace(QStringLiteral("ゆ"), QStringLiteral("ゐ"));
    EXPECT_EQ(s.UserLayout, expected);
    EXPECT_EQ(s.ActiveLayout, expected);
}

TEST_F(SettingsDialogTest, TheResetButtonRestoresTheStandardLayoutInTheBox) {
    Settings s;
    s.UserLayout = QStringLiteral("あいうえお");
    s.LayoutChoice = 1;
    s.ActiveLayout = s.UserLayout;
    open(s);
    click("Command7");
    EXPECT_EQ(child<QPlainTextEdit>("Text3")->toPlainText(),
              QString(userLayoutToText(StandardLayoutText)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    click("Ok");
    EXPECT_EQ(stored().UserLayout, StandardLayoutText);
    EXPECT_EQ(stored().ActiveLayout, StandardLayoutText);  // "ユーザ設定" now shows the reset layout
}

TEST_F(SettingsDialogTest, DraggingTheBodyMovesTheDialog) {
    open();
    const QPoint start = dialog->pos();
    // A spot on the body between the controls: just above the buttons, at the far left.
    const QPoint spot(2, 2);
    // The drag is only meaningful on bare body, so the test stops if a control sits under the
    // spot.
    ASSERT_EQ(dialog->childAt(spot), nullptr);
    sendMouse(dialog.get(), QEvent::MouseButtonPress, spot);
    sendMouse(dialog.get(), QEvent::MouseMove, spot + QPoint(40, 25));
    sendMouse(dialog.get(), QEvent::MouseButtonRelease, spot + QPoint(40, 25), Qt::NoButton);
    EXPECT_EQ(dialog->pos(), start + QPoint(40, 25));

    // A press on an empty part of a frame moves it too.
    auto* frame = child<QGroupBox>("Frame1_1");
    const QPoint inFrame(frame->width() - 5, frame->height() - 5);
    ASSERT_EQ(frame->childAt(inFrame), nullptr);
    sendMouse(frame, QEvent::MouseButtonPress, inFrame);
    sendMouse(frame, QEvent::MouseMove, inFrame + QPoint(-10, 7));
    sendMouse(frame, QEvent::MouseButtonRelease, inFrame + QPoint(-10, 7), Qt::NoButton);
    // The two drags add up: (40,25) plus (-10,7) gives (30,32) from the start.
    EXPECT_EQ(dialog->pos(), start + QPoint(30, 32));
}

TEST_F(SettingsDialogTest, RunSettingsScreenReturnsTheButtonsNextScreen) {
    file.save(Settings{});
    // runSettingsScreen blocks in a modal loop. A zero-delay timer runs inside that loop, finds
    // the open dialog as the active modal widget, and presses OK for it.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>("Text1_1")->setText("640");
        d->findChild<QPushButton*>("Ok")->click();
    });
    EXPECT_EQ(runSettingsScreen(settings, file, AppPaths(app.path()), login, ports), "main");
    EXPECT_EQ(stored().ScanInterval, 640);
    // Besides writing the file, runSettingsScreen leaves the saved values in the caller's
    // settings.
    EXPECT_EQ(settings.ScanInterval, 640);
}

}  // namespace

TEST_F(SettingsDialogTest, SwitchAccessPageShowsTheOptionsAndOnlyOkStoresThem) {
    Settings s;
    s.options.AcceptanceTime = 300;
    s.options.AuditoryScanning = 1;
    const OptionsFile optionsFile(app.file("sys/vekora.ini"));
    // The same steps are run once ending with Cancel and once with ＯＫ.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "ＯＫ" : "キャンセル");
        open(s);
        const QByteArray settingsBytes = app.read("sys/sysfile.ini");
        // The options page has no numbered tab, so every tab button reads unchecked while it is
        // shown.
        click("OptionsPage");
        auto* frames = dialog->findChild<QStackedWidget*>();
        EXPECT_EQ(frames->currentWidget()->objectName(), "OptionsFrame");
        for (int tab = 1; tab <= 9; ++tab) EXPECT_FALSE(child<QToolButton>(QStringLiteral("Tab_%1").arg(tab))->isChecked());
        EXPECT_EQ(child<QSpinBox>("AcceptanceTime")->value(), 300);
        EXPECT_EQ(child<QSpinBox>("AcceptanceTime")->maximum(), 2000);
        // A choice of a few is named, not a number box.
        auto* auditory = child<QComboBox>("AuditoryScanning");
        EXPECT_EQ(auditory->currentIndex(), 1);
        EXPECT_EQ(auditory->currentText(), "盤面");
        EXPECT_EQ(auditory->count(), 3);
        EXPECT_EQ(child<QComboBox>("SettingsLock")->itemText(1), "3秒長押し");
        // SettingsLock is only a combo box; no spin box of that name exists.
        EXPECT_EQ(dialog->findChild<QSpinBox*>("SettingsLock"), nullptr);
        EXPECT_FALSE(child<QCheckBox>("PauseWhileSpeaking")->isChecked());

        child<QSpinBox>("ReleaseTime")->setValue(100);
        child<QCheckBox>("PauseWhileSpeaking")->setChecked(true);
        child<QComboBox>("SettingsLock")->setCurrentIndex(2);
        // Switching to tab 2 before closing shows that edits on the options page outlive a change
        // of page.
        click("Tab_2");  // the page keeps its values while another tab is shown
        EXPECT_EQ(frames->currentWidget()->objectName(), "Frame1_2");
        click(ok ? "Ok" : "Cancel");

        Options expect = s.options;
        if (ok) {
            expect.ReleaseTime = 100;
            expect.PauseWhileSpeaking = 1;
            expect.SettingsLock = 2;
        }
        // Even after ＯＫ, options go to vekora.ini and never touch sysfile.ini, whose bytes must
        // stay the same.
        EXPECT_EQ(optionsFile.load(), expect);
        EXPECT_EQ(app.read("sys/sysfile.ini"), settingsBytes);
    }
}

// The page scrolls so that the screen fits a 768-line display; a wheel turned
// over a value the carer has not clicked scrolls the page and changes nothing.
TEST_F(SettingsDialogTest, TheSwitchAccessPageScrollsAndAWheelPassingOverAValueLeavesIt) {
    open(Settings{});
    click("OptionsPage");
    // The height stays under 700 so the dialog fits a 768-line display.
    EXPECT_LT(dialog->sizeHint().height(), 700);
    auto* page = child<QScrollArea>("OptionsFrame");
    auto* spin = child<QSpinBox>("AcceptanceTime");
    spin->setValue(500);
    // The spin box has no focus, and the page can scroll, so the wheel has a reason to reach the
    // scroll area.
    ASSERT_FALSE(spin->hasFocus());
    ASSERT_GT(page->verticalScrollBar()->maximum(), 0);
    // The angle delta (0, -120) is one notch down.
    QWheelEvent down(QPointF(5, 5), spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &down);
    EXPECT_EQ(spin->value(), 500);
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
}

TEST_F(SettingsDialogTest, DwellTimeIsOffOrAtLeastItsLeastTime) {
    open(Settings{});
    click("OptionsPage");
    auto* dwell = child<QSpinBox>("DwellTime");
    EXPECT_EQ(dwell->text(), QStringLiteral("使わない"));
    dwell->stepUp();
    EXPECT_EQ(dwell->value(), 300);
    dwell->stepDown();
    EXPECT_EQ(dwell->value(), 0);
    // Values below the least time go to the nearer of off and 300: 120 becomes 0 and 200 becomes
    // 300, while 1200 is kept.
    const std::pair<int, int> typed[] = {{120, 0}, {200, 300}, {1200, 1200}};
    for (const auto& [in, shown] : typed) {
        dwell->setValue(in);
        EXPECT_EQ(dwell->value(), shown) << in;
    }
    click("Ok");
    EXPECT_EQ(OptionsFile(app.file("sys/vekora.ini")).load().DwellTime, 1200);
}

TEST_F(SettingsDialogTest, VoiceOptionsRoundTripAndTheTrialSpeaksWhatIsOnScreenUnsaved) {
    Settings s;
    s.options.SpeechRate = 150;
    s.options.SpeechPitch = -2;
    open(s);
    click("OptionsPage");
    auto* rate = child<QDoubleSpinBox>("SpeechRate");
    // The rate is stored in hundredths and shown as a ratio, so 150 appears as 1.5.
    EXPECT_DOUBLE_EQ(rate->value(), 1.5);
    EXPECT_DOUBLE_EQ(rate->minimum(), 0.5);
    EXPECT_DOUBLE_EQ(rate->maximum(), 2.0);
    EXPECT_EQ(child<QSpinBox>("SpeechPitch")->value(), -2);
    EXPECT_EQ(child<QSpinBox>("SpeechPitch")->minimum(), -12);
    EXPECT_EQ(child<QSpinBox>("SpeechVolume")->minimum(), -20);
    EXPECT_EQ(child<QSpinBox>("SpeechVolume")->maximum(), 10);

    const QByteArray optionsBefore = app.read("sys/vekora.ini");
    rate->setValue(0.75);
    child<QSpinBox>("SpeechVolume")->setValue(-6);
    click("SpeechTrial");
    // The trial hands the port the options as they stand on screen, with the rate already
    // converted back, 0.75 to 75.
    ASSERT_EQ(ports.tried.size(), 1u);
    EXPECT_EQ(ports.tried[0].SpeechRate, 75);
    EXPECT_EQ(ports.tried[0].SpeechPitch, -2);
    EXPECT_EQ(ports.tried[0].SpeechVolume, -6);
    EXPECT_EQ(app.read("sys/vekora.ini"), optionsBefore);  // a trial saves nothing

    click("Ok");
    // The file holds the rate as a ratio, while load turns it back into hundredths.
    EXPECT_TRUE(app.read("sys/vekora.ini").contains("\nSpeechRate=0.75\n"));
    const Options saved = OptionsFile(app.file("sys/vekora.ini")).load();
    EXPECT_EQ(saved.SpeechRate, 75);
    EXPECT_EQ(saved.SpeechVolume, -6);
}

TEST_F(SettingsDialogTest, AKeywordsRecordingIsCheckedAndCopiedOrClearedAtOkOnly) {
    const QByteArray voice = test::constantWav16(1, 22050, 2205, 3000);
    ASSERT_TRUE(app.write("mine/arigatou.wav", voice));
    // The file is only a RIFF/WAVE header with no chunks; it must be refused and leave the slot
    // empty.
    ASSERT_TRUE(app.write("mine/broken.wav", "RIFF\x04\0\0\0WAVE"));
    // Keyword slot 1 (PhraseChoose_1) is copied to k2.wav.
    const QString target = app.file("koe/phrases/k2.wav");
    const auto openWithChooser = [&] {
        open();
        click("Tab_9");
    };
    for (const bool ok : {false, true}) {
        openWithChooser();
        EXPECT_EQ(child<QLabel>("PhraseNote_1")->text(), fmenu2Text::PhraseNone);
        ports.phraseFile = app.file("mine/broken.wav");
        click("PhraseChoose_1");
        EXPECT_TRUE(child<QLabel>("PhraseNote_1")->text().startsWith(fmenu2Text::PhraseRefused));
        ports.phraseFile = app.file("mine/arigatou.wav");
        click("PhraseChoose_1");
        EXPECT_EQ(child<QLabel>("PhraseNote_1")->text(), fmenu2Text::PhraseNew);
        // Choosing only marks the slot as new; the copy is made at ＯＫ and Cancel discards it.
        EXPECT_FALSE(QFileInfo::exists(target));  // nothing before ＯＫ
        click(ok ? "Ok" : "Cancel");
        EXPECT_EQ(QFileInfo::exists(target), ok);
    }
    EXPECT_EQ(app.read("koe/phrases/k2.wav"), voice);
    // The copy is the program folder's own: the carer's file may go.
    ASSERT_TRUE(QFile::remove(app.file("mine/arigatou.wav")));

    openWithChooser();
    EXPECT_EQ(child<QLabel>("PhraseNote_1")->text(), fmenu2Text::PhraseThere);
    EXPECT_EQ(child<QLabel>("PhraseNote_0")->text(), fmenu2Text::PhraseNone);
    // Clearing only changes the note. The file stays in place until ＯＫ deletes it.
    click("PhraseClear_1");
    EXPECT_EQ(child<QLabel>("PhraseNote_1")->text(), fmenu2Text::PhraseNone);
    EXPECT_TRUE(QFileInfo::exists(target));
    click("Ok");
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The file dialogs and message boxes the carer sees speak Japanese like the rest
// of the screen: Qt's own translations are loaded.
TEST(QtJapanese, QtsOwnTextsAreJapanese) {
    test::application();
    const QString before = QCoreApplication::translate("QFileDialog", "Look in:");
    ASSERT_TRUE(installQtJapanese(*QCoreApplication::instance()));
    const QString after = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_NE(after, QStringLiteral("Look in:"));
    // Any character at U+3000 or above, where CJK symbols and kana begin, shows that a Japanese
    // translation answered.
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
        << after.toStdString() << " (was " << before.toStdString() << ")";
}
