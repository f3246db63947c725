// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/BoardProgram.h"
#include "core/Log.h"

#include "core/AtomicFile.h"
#include "program/StartupTrace.h"
#include "settings_ui/QuickMenu.h"
#include "settings_ui/DesktopSettingsPorts.h"
#include "settings_ui/SettingsDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QToolTip>
#include <QWindow>
#include <cstdio>
#include <utility>

namespace vekora {

// Walks every top-level widget and rejects each visible QDialog; hidden dialogs and other windows
// are left alone.
void rejectOpenDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
}

// Returns false so the paint still happens; the filter removes itself on the first paint, so the
// mark is recorded only once.
bool FirstPaintMark::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Paint) {
        startupMark("first paint");
        watched->removeEventFilter(this);
    }
    return false;
}

void MainWindowAdapters::setLabel1(const QString& t) { w_.label1()->setText(t); }
void MainWindowAdapters::setLabel3(const QString& t) { w_.label3()->setText(t); }
// The text is kept in line_ so that showCalling(false) can put it back; while the bell rings the
// window keeps its calling notice. The partner gets the confirmed plus the input text, not t, and
// gets it whether or not the bell rings.
void MainWindowAdapters::setTextLine(const QString& t) {
    line_ = t;
    if (!calling_) w_.setTextLine(t);
    if (partner_) partner_->setWriting(text_.確定文章 + text_.入力文章);
}

// Switching the calling state on or off always rewrites the window's text line: the notice while
// calling, the remembered line after.
void MainWindowAdapters::showCalling(bool calling) {
    calling_ = calling;
    w_.setTextLine(calling ? QStringLiteral("呼び出し中") : line_);
}

// Members are built in header order, so arguments refer to members declared above them; lambdas
// capturing this reach later members such as fm_ only when called after construction.
BoardProgram::BoardProgram(const AppPaths& paths, const QString& settingsPath, Runtime& rt, PortSet ports)
    : paths_(paths),
      rt_(rt),
      ports_(createPlatformPorts(ports, {paths, rt, tts_, optionsPathFor(settingsPath)})),
      cues_(rt_, settings_, text_, ports_->audio(), ports_->midi(), paths.sysDir()),
      bell_(rt_, ports_->bell(), paths.sysDir()),
      settingsFile_(paths.appDir(), settingsPath, [this] { cues_.SettingsJingle(); }),
      switches_(rt_, settings_, cues_, &ports_->joystick()),
      window_(ports_->panelCanvas()),
      adapters_(window_, text_),
      speech_(rt_, settings_, text_, ports_->audio(), ports_->clipboard(), adapters_, paths.koeDir()),
      tts_(rt_, ports_->speechProgram(),
           [this](bool unavailable) { window_.setTextLineNotice(unavailable ? QStringLiteral("【声が出ません】") : QString()); }),
      dict_(paths.jisyoDir()),
      checkpoint_(rt_, dict_),
      f2_(rt_, settings_, cues_, switches_, f2view_, [this] { return fm_.placementFor(panelAt(fm_.座標x, fm_.座標y)); }),
      prediction_(dict_, f2_, settings_, text_, ports_->keyboard().keys()),
      learnedFile_(paths.jisyoDir()),
      nextWords_(settings_, text_, f2_, prediction_, dict_, learned_, general_),
      wordLog_(settings_, text_, rt_, paths.sysDir()),
      scenes_(rt_, text_),
      panels_(settings_, text_, cues_, ports_->keyboard().keys(), wordLog_, scenes_, panelEvents_),
      frm_(rt_, settings_, cues_, switches_, frmView_),
      fm_(rt_, settings_, settingsFile_, cues_, switches_, text_, window_, ports_->duties(), *this, NextScreen),
      modes_(fm_, frm_, switches_, cues_, *this),
      scanVoice_(rt_, settings_, text_, ports_->audio(), speech_, ports_->clipboard()),
      settingsLock_(rt_, settings_.options, lockView_),
      dwell_(rt_, settings_, cues_, dwellTargets_),
      dwellPointer_(dwell_) {
    // The sound bank waits until the board is on the screen (see LoadDictionary).
    ports_->holdSoundBank();
    // The scanners are built before scanVoice_ and the candidate view before its chooser, so these
    // links are made once everything exists.
    modes_.pacing().setPrompts(&scanVoice_);
    frm_.pacing().setPrompts(&scanVoice_);
    f2_.pacing().setPrompts(&scanVoice_);
    cues_.setVoice(&speech_);
    f2view_.setChooser(&f2_);
    ports_->keyboard().setWindows(&window_, &f2view_, &frmView_, window_.text2());
    panels_.setTextLine(&adapters_);
    window_.setEvents(&windowEvents_);
    window_.codePad()->setEvents(&windowEvents_);
    frmView_.setEvents(&windowEvents_);
    // winId() makes Qt create the native windows now, so windowHandle() is not null when
    // loadSubWindows sets their transient parents.
    window_.winId();
    frmView_.winId();
    f2view_.winId();
    switches_.setCallBell(&bell_);
    bell_.setView(&adapters_);
    speech_.setSessionEnd(&fm_);
    // Records the first paint of the main window in the start-up trace.
    window_.installEventFilter(&firstPaint_);
    watchPointer();
}

// Pictures share one index range: 's' pictures 1 to 5 keep their number and 'k' pictures get 5 +
// n, so 'k' 3 is index 8; choose undoes this.
void BoardProgram::watchPointer() {
    for (int i = 0; i < kPanelCount; ++i) dwellPointer_.addTarget(window_.panel(i), {DwellPlace::Panel, i});
    for (int n = 1; n <= 5; ++n) {
        dwellPointer_.addTarget(window_.picture(u's', n), {DwellPlace::Picture, n});
        dwellPointer_.addTarget(window_.picture(u'k', n), {DwellPlace::Picture, 5 + n});
    }
    dwellPointer_.addTarget(window_.textLine(), {DwellPlace::TextLine, 0});
    for (int r = 0; r < CandidateView::kRows; ++r) dwellPointer_.addTarget(f2view_.lh1(r), {DwellPlace::CandidateRow, r});
    // Every key of the keypad; the settings button itself never dwells.
    const QList<QAbstractButton*> keys = window_.codePad()->findChildren<QAbstractButton*>();
    // Keys are numbered in the order findChildren returns them; the index only tells keys apart,
    // the widget is found again through widgetFor.
    for (int k = 0; k < keys.size(); ++k) dwellPointer_.addTarget(keys[k], {DwellPlace::PadKey, k});
    // The three windows whose pointer motion the dwell pointer follows.
    dwellPointer_.addWindow(&window_);
    dwellPointer_.addWindow(&f2view_);
    dwellPointer_.addWindow(window_.codePad());
}

// Panels and pictures dwell only while the mouse routine runs, the screen is open and not closing,
// a panel click is ready and the keypad is hidden; pad keys only while the pad is shown and the
// key is visible and enabled.
bool BoardProgram::DwellOnBoard::choosable(const DwellTarget& t) {
    switch (t.place) {
    case DwellPlace::Panel:
    case DwellPlace::Picture:
        return p_.modes_.mouseRoutineRunning() && p_.fm_.isOpen() && !p_.fm_.me_r && p_.fm_.PanelClickReady &&
               !p_.settingsLock_.padShown();
    case DwellPlace::CandidateRow:
        return p_.f2_.rowChoosable(t.index);
    case DwellPlace::PadKey: {
        QWidget* key = p_.dwellPointer_.widgetFor(t);
        return p_.settingsLock_.padShown() && key && key->isVisible() && key->isEnabled();
    }
    case DwellPlace::TextLine:
        return p_.window_.isWindowVisible();
    case DwellPlace::None:
        break;
    }
    return false;
}

// Panels and pictures go through clickSoon as a mouse click would; candidate rows are chosen at
// once; the text line can be dwelt on but chooses nothing.
void BoardProgram::DwellOnBoard::choose(const DwellTarget& t) {
    ScanModes& modes = p_.modes_;
    switch (t.place) {
    case DwellPlace::Panel:
        modes.clickSoon([&modes, i = t.index] { modes.panelClicked(i); });
        break;
    case DwellPlace::Picture:
        // Index 8 becomes picture 'k' 3; index 4 stays 's' 4.
        modes.clickSoon([&modes, i = t.index] { modes.pictureClicked(i > 5 ? u'k' : u's', i > 5 ? i - 5 : i); });
        break;
    case DwellPlace::CandidateRow:
        p_.f2_.chooseRow(t.index);
        break;
    case DwellPlace::PadKey:
        if (auto* key = qobject_cast<QAbstractButton*>(p_.dwellPointer_.widgetFor(t))) key->click();
        break;
    case DwellPlace::TextLine:
    case DwellPlace::None:
        break;
    }
}

// Candidate rows take colour entries 12, 10 and 11 where every other target takes 4, 2 and 3,
// passed in the same order.
void BoardProgram::DwellOnBoard::showProgress(const DwellTarget& t, double fraction) {
    // In the colours of the window it is on: selection, panel, text.
    const bool candidate = t.place == DwellPlace::CandidateRow;
    auto colour = [this](int entry) {
        const Rgb& c = p_.settings_.color(entry);
        return QColor(c[0], c[1], c[2]);
    };
    p_.dwellPointer_.showProgress(t, fraction, colour(candidate ? 12 : 4), colour(candidate ? 10 : 2),
                                  colour(candidate ? 11 : 3));
}

void BoardProgram::DwellOnBoard::hideProgress() { p_.dwellPointer_.hideProgress(); }

void BoardProgram::DwellOnBoard::restChanged(bool resting) { p_.window_.showDwellRest(resting); }

// Rejecting open dialogs lets a settings screen that is running return, so the end request is
// seen.
void BoardProgram::endSession() {
    fm_.requestEnd();
    rejectOpenDialogs();
}

// Streams are flushed here because the process ends right after this returns.
void BoardProgram::displayLost() {
    fm_.unloadWithoutDisplay();
    std::fflush(nullptr);
}

// MainCont runs only after the main screen loaded; a failed load returns false at once.
bool BoardProgram::showMain() {
    if (!fm_.load()) return false;
    modes_.MainCont();
    return true;
}

// NextScreen is set only if no end was requested while the settings screen ran, so an end by a
// signal is not replaced by the user's next screen.
void BoardProgram::showMenu() {
    // This process holds the folder's single-instance lock while the board is loaded.
    DesktopSettingsPorts settingsPorts(paths_, nullptr);
    const QString next = runSettingsScreen(settings_, settingsFile_, paths_, ports_->loginStart(), settingsPorts);
    if (!fm_.endRequested()) NextScreen = next;
}

bool BoardProgram::shutdownOnExit() { return settings_.ShutdownOnExit && !fm_.endRequested(); }

// Files are synced before the power-off request, which may end the session.
void BoardProgram::powerOff() {
    syncAllFiles();
    ports_->power().requestPowerOff();
}

void BoardProgram::MidiOpen() {
    startupMark("main screen load");
    cues_.MidiOpen();
}

void BoardProgram::MidiClose() { cues_.MidiClose(); }

// Clearing the flag makes ensureSubWindows load the candidate and remote windows again for this
// main screen.
void BoardProgram::loadSubWindows(bool keyboardModes) {
    subWindowsLoaded_ = false;
    // A window manager stacks a full-screen board above every other window, "stay
    // on top" ones included, unless they belong to it: the windows that open over
    // it are its transients.
    for (QWidget* over : {static_cast<QWidget*>(&frmView_), static_cast<QWidget*>(&f2view_)})
        over->windowHandle()->setTransientParent(window_.windowHandle());
    ensureSubWindows();
    updatePartner();
    if (keyboardModes) {
        f2_.ShowParked();
        // Parked first, so that it is never mapped on the screen.
        const TwipRect r = frmView_.windowRectTwips();
        // Both coordinates are the window's size plus 100 to the negative side, so a 3000 by 2000
        // window sits at (-3100, -2100), wholly off the screen.
        frmView_.moveTo(-r.width - 100, -r.height - 100);
        frmView_.showWindow();
    }
}

// With the option off the adapters drop the pointer before the window is destroyed, so they never
// hold a freed window.
void BoardProgram::updatePartner() {
    if (!settings_.options.PartnerWindow) {
        adapters_.setPartner(nullptr);
        partner_.reset();
        return;
    }
    if (!partner_) partner_ = std::make_unique<PartnerWindow>();
    adapters_.setPartner(partner_.get());
    partner_->setColours(settings_.color(1), settings_.color(3));
    QTextEdit* line = window_.textLine();
    const QRect global(line->mapToGlobal(QPoint(0, 0)), line->size());
    // Placed over the text line's global rectangle, three times the line's font pixel size high,
    // on the screen the options name.
    partner_->place(&window_, global, 3 * line->font().pixelSize(), settings_.options.PartnerScreen);
    partner_->setWriting(text_.確定文章 + text_.入力文章);
}

// Marking the windows unloaded makes the next ensureSubWindows load them again.
void BoardProgram::closeSubWindows() {
    if (partner_) partner_->hide();
    frm_.unload();
    f2_.Unload();
    subWindowsLoaded_ = false;
}

void BoardProgram::ソフトボード画面設定() { ports_->keyboard().ソフトボード画面設定(fm_.Timer4()); }
void BoardProgram::ソフトボード画面設定2() { ports_->keyboard().ソフトボード画面設定2(); }
void BoardProgram::ソフトボード画面設定3() { ports_->keyboard().ソフトボード画面設定3(); }

// A checkpoint save still running is waited for before the files are read, so the dictionary never
// loads a half-written file.
void BoardProgram::LoadDictionary() {
    startupMark("board on screen");
    // On the screen now: the sound bank may load (a first-start jingle waits for it).
    ports_->releaseSoundBank();
    checkpoint_.waitForSave();
    dict_.LoadDictionary();
    checkpoint_.filesMatchMemory();
    if (nextWords_.enabled()) {
        learnedFile_.load(learned_);
        // The general model is tried at most once per process: std::exchange sets the flag before
        // the load, so a failed read only warns and is not retried.
        if (!std::exchange(generalLoaded_, true) &&
            !general_.load(paths_.appDir() + QStringLiteral("/jisyo/") + QLatin1String(kGeneralModelFile)))
            qCWarning(lcDictionary, "the general word-pair model %s/jisyo/%s cannot be read; only the user's own pairs are offered",
                      qPrintable(paths_.appDir()), kGeneralModelFile);
    }
    startupMark("dictionary loaded");
}

// A save error is only logged; the checkpoint is still told the files match memory and the learned
// sentences are saved anyway.
void BoardProgram::SaveDictionary() {
    checkpoint_.waitForSave();
    if (auto err = dict_.SaveDictionary()) qCWarning(lcDictionary, "dictionary not saved: %s", qPrintable(*err));
    checkpoint_.filesMatchMemory();
    saveLearnedSpeech();
}

void BoardProgram::saveLearnedSpeech() {
    if (auto err = learnedFile_.save(learned_))
        qCWarning(lcDictionary, "sentences said not saved: %s", qPrintable(*err));
}

void BoardProgram::音声ファイル検索() {
    speech_.音声ファイル検索();
    startupMark("voice files listed");
}

// Cancels the keypad and ends any wait in the candidate and remote choosers before the board
// closes.
void BoardProgram::boardClosing() {
    settingsLock_.cancelPad();
    f2_.endWait();
    frm_.endWait();
}

void BoardProgram::入力処理1(const QString& caption) { panels_.入力処理1(caption); }
void BoardProgram::undoStep() { panels_.undoStep(); }
void BoardProgram::テキスト表示() { panels_.テキスト表示(); }
void BoardProgram::clearTexts() {
    text_.入力文章.clear();
    text_.確定文章.clear();
}

// Both windows are sized from the first panel's font and rectangle; the flag keeps them from
// loading twice.
void BoardProgram::ensureSubWindows() {
    if (subWindowsLoaded_) return;
    const PanelGeometry& p0 = fm_.geometry().panels[0];
    f2_.Load(p0.fontPt, p0.rect.height);
    frm_.load(p0.rect, p0.fontPt);
    subWindowsLoaded_ = true;
}

std::optional<int> BoardProgram::choose(const QStringList& texts) {
    ensureSubWindows();
    return f2_.choose(texts);
}

void BoardProgram::LockView::open() { p_.fm_.settingsButton(); }

void BoardProgram::LockView::showPad(bool shown) {
    if (shown)
        p_.window_.codePad()->showCentred();
    else
        p_.window_.codePad()->hide();
}

void BoardProgram::LockView::padText(const QString& t) { p_.window_.codePad()->setLine(t); }

// The tooltip appears below the middle of the settings button.
void BoardProgram::LockView::notice(const QString& t) {
    QPushButton* b = p_.window_.settingsButtonWidget();
    QToolTip::showText(b->mapToGlobal(QPoint(b->width() / 2, b->height())), t, b);
}

// A negative fraction hides the notice; any other shows the hold progress text.
void BoardProgram::LockView::holdProgress(double fraction) {
    if (fraction < 0) {
        QToolTip::hideText();
        return;
    }
    notice(SettingsLock::holdProgressText(fraction));
}

// "Ｍ" asks through the candidate window and closes and reopens the main screen.
class BoardProgram::QuickMenuOnBoard final : public QuickMenuPorts {
public:
    explicit QuickMenuOnBoard(BoardProgram& p) : p_(p) {}
    std::optional<int> 変換選択(const QStringList& texts) override { return p_.choose(texts); }
    void closeMainScreen() override { p_.fm_.unload(); }
    // The main screen loads again, then the candidate and remote windows if they are marked
    // unloaded.
    void reopenMainScreen() override {
        p_.fm_.load();
        p_.ensureSubWindows();
    }

private:
    BoardProgram& p_;
};

// Left button is switch 1, right button switch 2; any other button is ignored.
void BoardProgram::WindowEventsOnBoard::mouseButton(Qt::MouseButton b, bool down) {
    if (b == Qt::LeftButton) p_.switches_.mouseButton(1, down);
    if (b == Qt::RightButton) p_.switches_.mouseButton(2, down);
}

// A click that rang or silenced the call bell is no choice.
void BoardProgram::WindowEventsOnBoard::panelClicked(int i) {
    // While the next-word list waits in mouse mode, the click is stored and the list closed with
    // its first entry; the outer call waiting in modes_.panelClicked then replays the stored
    // click. std::exchange clears it before each replay, and the loop catches a replay that is
    // stored again.
    if (p_.switches_.mouseTakenByBell()) return;
    // In mouse mode a click on the board closes the next-word list, then acts on the board.
    if (p_.nextWordsShowing_ && p_.settings_.OperationMode == operationMode::MouseDirect && p_.f2_.waiting()) {
        p_.pendingPanelClick_ = i;
        p_.f2_.pickFirst();
        return;
    }
    p_.modes_.panelClicked(i);
    while (const std::optional<int> next = std::exchange(p_.pendingPanelClick_, std::nullopt))
        p_.modes_.panelClicked(*next);
}

void BoardProgram::WindowEventsOnBoard::pictureClicked(QChar kind, int n) {
    if (!p_.switches_.mouseTakenByBell()) p_.modes_.pictureClicked(kind, n);
}

void BoardProgram::WindowEventsOnBoard::settingsButton() { p_.settingsLock_.buttonClicked(); }

void BoardProgram::WindowEventsOnBoard::settingsButtonDown(bool down) {
    if (down)
        p_.settingsLock_.buttonPressed();
    else
        p_.settingsLock_.buttonReleased();
}

void BoardProgram::WindowEventsOnBoard::digit(int d) { p_.settingsLock_.digit(d); }
void BoardProgram::WindowEventsOnBoard::cancel() { p_.settingsLock_.cancelPad(); }

// The panel processing sees the board as closing while the main screen's me_r flag is set.
bool BoardProgram::PanelEventsOnBoard::closing() { return p_.fm_.me_r; }

// The offered words go to the candidate window before prediction runs; only a confirmed word opens
// the next-word list, and while it runs nextWordsShowing_ sends board clicks through the deferral
// in panelClicked.
void BoardProgram::PanelEventsOnBoard::入力処理1b(const QStringList& offered) {
    p_.ensureSubWindows();
    p_.f2_.offer(offered);
    p_.prediction_.入力処理1b();
    if (p_.prediction_.confirmedWord().isEmpty()) return;
    p_.nextWords_.wordConfirmed(p_.prediction_.confirmedWord());
    p_.nextWordsShowing_ = true;
    const NextWordStep::Outcome outcome = p_.nextWords_.run();
    p_.nextWordsShowing_ = false;
    // ♪ from the list speaks as the panel does.
    if (outcome == NextWordStep::Outcome::Speak) p_.panels_.入力処理1(QStringLiteral("♪"));
}

std::optional<int> BoardProgram::PanelEventsOnBoard::変換選択(const QStringList& texts) { return p_.choose(texts); }

// A word typed whole is learned by the dictionary and also fed to the next-word step as confirmed.
void BoardProgram::PanelEventsOnBoard::LearnWord(const QString& w) {
    p_.dict_.LearnWord(w);
    p_.nextWords_.wordConfirmed(w);
}

// The partner shows the trimmed text to be read before speech starts.
void BoardProgram::PanelEventsOnBoard::発声処理1() {
    if (p_.partner_) p_.partner_->setSpoken(p_.text_.読上文章.trimmed());
    p_.speech_.発声処理1();
}

void BoardProgram::PanelEventsOnBoard::closeRemoteAndCandidate() { p_.closeSubWindows(); }

void BoardProgram::PanelEventsOnBoard::メニューb() {
    QuickMenuOnBoard board(p_);
    vekora::メニューb(p_.settings_, p_.paths_.koeDir(), board);
}

void BoardProgram::PanelEventsOnBoard::画面設定() { p_.fm_.画面設定(); }
void BoardProgram::PanelEventsOnBoard::showMainWindow() { p_.window_.showWindow(); }

// Each sentence end makes a dictionary checkpoint, closes the next-word sentence and saves the
// learned sentences.
void BoardProgram::PanelEventsOnBoard::sentenceEnded() {
    p_.checkpoint_.sentenceEnded();
    p_.nextWords_.sentenceEnded();
    p_.saveLearnedSpeech();
}

// The learned file is marked changed only when next words are on and sentenceSaid reports
// something learned.
void BoardProgram::PanelEventsOnBoard::sentenceSaid() {
    if (!p_.nextWords_.enabled() || !p_.nextWords_.sentenceSaid()) return;
    p_.learnedFile_.changed();
    // "Ent" ends no sentence of the board's own: its checkpoint comes now.
    if (isKeyboardMode(p_.settings_.VoiceOutput)) p_.saveLearnedSpeech();
}

void BoardProgram::PanelEventsOnBoard::callBell() { p_.switches_.callBell(); }

// n counts from 1, so phrase 1 shows QuickKeywords[0]; the partner is updated only after the
// phrase played.
bool BoardProgram::PanelEventsOnBoard::recordedPhrase(int n) {
    if (!p_.speech_.playRecordedPhrase(n)) return false;
    if (p_.partner_) p_.partner_->setSpoken(p_.settings_.QuickKeywords[static_cast<size_t>(n - 1)]);
    return true;
}

}  // namespace vekora
