// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/MainScreen.h"
#include "core/Log.h"

#include "switches/SwitchPolling.h"

#include <cstdio>

namespace vekora {

namespace {
// Runs the main screen's life. load takes the single-instance lock, reads the settings and builds
// the board through 画面設定, then runs the opening. unload restores system settings and saves. In the
// opening, timer3 only sets LogoTick; the loop yields, paints a logo frame when the flag is set
// and polls the switches. It ends on me_r, on the end of the logo or on a switch press. me_r is
// set by settingsButton and requestEnd. loaded_ holds the settings as read, so saveSettings can
// tell whether the board changed anything.
bool keyboardModes(const Settings& s) { return isKeyboardMode(s.VoiceOutput); }
}  // namespace

MainScreen::MainScreen(Runtime& rt, Settings& settings, SettingsFile& settingsFile, Cues& cues, SwitchPolling& switches,
                       TextState& text, MainScreenView& view, SessionDuties& duties, MainScreenParts& parts,
                       QString& nextScreen)
    : rt_(rt), settings_(settings), settingsFile_(settingsFile), cues_(cues), switches_(switches), text_(text),
      view_(view), duties_(duties), parts_(parts), nextScreen_(nextScreen), timer2_(rt.createTimer()), timer3_(rt.createTimer()), timer4_(rt.createTimer()) {
    // The tick only raises a flag; the opening loop paints the frame and lowers it again.
    timer3_->setOnTick([this] { LogoTick = true; });
}

bool MainScreen::load() {
    // A pending end request stays in force when the screen is loaded again.
    me_r = endRequested_;
    nextScreen_ = QStringLiteral("end");
    if (!duties_.acquireSingleInstance()) {
        duties_.endProcessNow();
        return false;
    }
    open_ = true;
    rt_.seedRandom();
    duties_.screenSaverOff();
    parts_.MidiOpen();
    // firstStart_ is true when no settings file was found; it decides the hint shown after the
    // opening.
    firstStart_ = settingsFile_.load(settings_).missing;
    loaded_ = settings_;
    if (settings_.DoubleClickControl) {
        // The system double-click time is saved here and restored in unload.
        SavedDoubleClickTime = duties_.doubleClickTime();
        duties_.setDoubleClickTime(1);
    }
    view_.showWindow();
    画面設定();
    const bool kb = keyboardModes(settings_);
    parts_.loadSubWindows(kb);
    if (kb) {
        parts_.ソフトボード画面設定();
    } else {
        // Outside the keyboard modes timer4 is left off with a zero interval.
        timer4_->setInterval(0);
        timer4_->setEnabled(false);
    }
    parts_.makeSubWindowsTopmost();
    if (settings_.VoiceOutput == voiceOutput::TextToSpeech) duties_.startTextToSpeech();
    text_.入力文章.clear();
    text_.確定文章.clear();
    text_.HistoryIndex = 0;
    PanelClickReady = true;
    view_.showWindow();
    if (kb) parts_.ソフトボード画面設定2();
    // The board is on the screen before the dictionary and the voice set are
    // read; a press made meanwhile is taken once both are in, by the opening.
    view_.paintNow();
    parts_.LoadDictionary();
    parts_.音声ファイル検索();
    オープニング();
    return true;
}

void MainScreen::unload() {
    if (settings_.DoubleClickControl) duties_.setDoubleClickTime(SavedDoubleClickTime);
    if (settings_.VoiceOutput == voiceOutput::TextToSpeech)
        duties_.endTextToSpeech();
    else if (keyboardModes(settings_))
        parts_.ソフトボード画面設定3();
    rt_.sleepNoYield(300);
    parts_.closeSubWindows();
    duties_.screenSaverOn();
    saveSettings();
    parts_.SaveDictionary();
    // Until here a lost display still saves: the end request above yields.
    open_ = false;
    parts_.MidiClose();
    for (RuntimeTimer* t : {timer2_.get(), timer3_.get(), timer4_.get()}) t->setEnabled(false);
    view_.hideWindow();
}

void MainScreen::unloadWithoutDisplay() {
    // Once unload or an earlier call has cleared open_, nothing is saved twice.
    if (!open_) return;
    open_ = false;
    duties_.screenSaverOn();
    saveSettings();
    parts_.SaveDictionary();
    parts_.MidiClose();
}

void MainScreen::画面設定() {
    const bool kb = keyboardModes(settings_);
    // The board is maximized except in the keyboard modes. The window is shown and hidden before
    // its client size is read, and it stays hidden afterwards.
    view_.setMaximized(!kb);
    view_.showWindow();
    view_.hideWindow();
    const QSizeF client = view_.clientSizeTwips();

    view_.parkText2();
    座標x = 0;
    座標y = 0;
    // Every picture is hidden first, so a picture absent from the new layout does not linger.
    for (int n = 1; n <= 5; ++n) {
        view_.setPicture(u's', n, std::nullopt);
        view_.setPicture(u'k', n, std::nullopt);
    }
    // Keyboard modes read the comma layout; the other modes read the two-byte cell layout.
    captions_ = kb ? commaLayoutItems(settings_.KeyboardLayout) : layoutCells(settings_.ActiveLayout);
    geometry_ = computeBoardGeometry(client.width(), client.height(), captions_);

    view_.setTextLineGeometry(geometry_.text1, geometry_.text1FontPt);
    view_.setBackground(settings_.color(1));
    view_.setStatusRowGeometry(geometry_.command1, geometry_.label1, geometry_.label3, settings_.color(2),
                               settings_.color(3));
    for (int i = 0; i < kPanelCount; ++i) {
        const PanelGeometry& p = geometry_.panels[static_cast<size_t>(i)];
        view_.setPanel(i, p.rect, captions_[static_cast<size_t>(i)], p.fontPt, settings_.color(2), settings_.color(3));
    }
    for (int n = 1; n <= 5; ++n) {
        view_.setPicture(u's', n, geometry_.image1[static_cast<size_t>(n - 1)]);
        view_.setPicture(u'k', n, geometry_.image2[static_cast<size_t>(n - 1)]);
    }
}

// Colour 4 highlights, colour 2 is the normal panel and colour 1 (the background) dims it.
void MainScreen::highlightPanel(int i) { view_.setPanelColor(i, settings_.color(4)); }
void MainScreen::normalPanel(int i) { view_.setPanelColor(i, settings_.color(2)); }
void MainScreen::dimPanel(int i) { view_.setPanelColor(i, settings_.color(1)); }
void MainScreen::paintAllNormal() {
    for (int i = 0; i < kPanelCount; ++i) normalPanel(i);
}

void MainScreen::オープニング() {
    const QDateTime now = rt_.currentDateTime();
    view_.setTextLine(now.toString(QStringLiteral("yyyy年M月d日")) + u'　' + now.toString(QStringLiteral("H時mm分")));
    timer3_->setEnabled(false);
    timer3_->setInterval(100);
    // The logo advances one column every 100 ms.
    timer3_->setEnabled(true);
    LogoTick = false;
    paintAllNormal();
    if (settings_.ShowLogo) {
        LogoRows = initialLogoRows();
        const Rgb normal = settings_.color(2);
        const Rgb full = settings_.color(4);
        // Half shade is the channel average: normal (0,0,200) and full (255,0,0) give (127,0,100).
        const Rgb half{(normal[0] + full[0]) / 2, (normal[1] + full[1]) / 2, (normal[2] + full[2]) / 2};
        while (!me_r) {
            rt_.yield();
            if (LogoTick) {
                std::array<LogoShade, kPanelCount> shades{};
                // Rows of 35 cells give 35 frames; the next tick finds an empty row and ends the
                // logo.
                if (!logoFrame(LogoRows, shades)) break;
                for (int i = 0; i < kPanelCount; ++i) {
                    const LogoShade s = shades[static_cast<size_t>(i)];
                    view_.setPanelColor(i, s == LogoShade::Full ? full : s == LogoShade::Half ? half : normal);
                }
                LogoTick = false;
            }
            switches_.PollSwitches();
            // A press of either switch skips the rest of the logo.
            if (switches_.Switch1Pressed || switches_.Switch2Pressed) break;
        }
    }
    cues_.StageCue(QString());
    timer3_->setEnabled(false);
    LogoTick = false;
    // A fresh installation scans with one switch and takes no clicks: the carer
    // reads here how to set it up. The first text typed replaces it.
    view_.setTextLine(firstStart_ ? firstStartHint() : QString());
    paintAllNormal();
}

QString MainScreen::firstStartHint() {
    return QStringLiteral("はじめての起動です。設定は左上の「設定」ボタンか、"
                          "メニューの「Vekora 設定」(vekora-settings) で開きます。");
}

void MainScreen::settingsButton() {
    nextScreen_ = QStringLiteral("menu");
    me_r = true;
    parts_.boardClosing();
}

void MainScreen::requestEnd() {
    endRequested_ = true;
    nextScreen_ = QStringLiteral("end");
    me_r = true;
    parts_.boardClosing();
}

void MainScreen::saveSettings() {
    // The carer may have changed the settings with the settings screen run on its
    // own while the board ran: when the board changed nothing, theirs are kept.
    if (settings_ == loaded_ && settingsFile_.changedElsewhere()) {
        qCInfo(lcSettings, "the settings were changed elsewhere while the board ran; they are kept");
        return;
    }
    // save reports failure as a non-empty message, which is logged; the board goes on.
    if (const QString err = settingsFile_.save(settings_); !err.isEmpty()) qCWarning(lcSettings, "%s", qPrintable(err));
}

BoardPlacement MainScreen::placementFor(int panel) const {
    BoardPlacement p;
    p.mainWindow = view_.windowRectTwips();
    const QSizeF c = view_.clientSizeTwips();
    p.clientWidth = c.width();
    p.clientHeight = c.height();
    // An index outside 0..59 leaves the panel rectangle at its default.
    if (panel >= 0 && panel < kPanelCount) p.panel = geometry_.panels[static_cast<size_t>(panel)].rect;
    // The board begins at the bottom of the text line.
    p.boardTop = geometry_.text1.bottom();
    return p;
}

}  // namespace vekora
