// SPDX-License-Identifier: GPL-3.0-or-later
// The board program as it is wired for the desktop, run in process on virtual
// time with the null platform ports: switches and clicks go in, and the board,
// its windows, its files and the ports' requests come out.
#include "program/BoardProgram.h"

#include "board/Layout.h"
#include "core/VirtualRuntime.h"
#include "settings_ui/QuickMenu.h"
#include "tests/fakes/QtPrinters.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/TestApplication.h"

#include "core/ShiftJis.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

using namespace vekora;
using namespace vekora::test;

namespace {

constexpr std::uint32_t kSwitch1 = 1, kSwitch2 = 2, kBoth = 3;

// The board's standard layout with "Ｍ" on its first empty panel (panel 24: fifth column, top row).
QString layoutWithQuickMenu() {
    QString l = Settings{}.ActiveLayout;
    l.replace(l.indexOf(u'　'), 1, QStringLiteral("Ｍ"));
    return l;
}

bool onScreen(const QWidget& w) {
    return w.isVisible() && QGuiApplication::primaryScreen()->geometry().intersects(w.frameGeometry());
}

// The whole board program on virtual time, with the null platform ports.
class Board {
public:
    explicit Board(const Settings& stored) {
        application();
        EXPECT_EQ(QString(), SettingsFile(dir.path(), settingsPath(), {}).save(stored));
        program = std::make_unique<BoardProgram>(paths, settingsPath(), rt, PortSet::Null);
        ports = dynamic_cast<NullPlatformPorts*>(&program->ports());
        // A routine that waits for something the script never does ends the test, not the run.
        rt.setTimeLimit(10 * 60 * 1000);
    }
    QString settingsPath() const { return dir.file(QStringLiteral("sys/sysfile.ini")); }
    Settings stored() const {
        Settings s;
        SettingsFile(dir.path(), settingsPath(), {}).load(s);
        return s;
    }

    // Holds the switches down (bit 0 = switch 1) for a moment, from now.
    void press(std::uint32_t bits) {
        ports->joystickButtons = bits;
        rt.after(150, [this] { ports->joystickButtons = 0; });
    }
    // Runs `then` once `condition` holds, looking every 10 ms (a while after the last press is let go).
    void when(std::function<bool()> condition, std::function<void()> then) {
        rt.after(300, [this, condition = std::move(condition), then = std::move(then)]() mutable {
            if (ports->joystickButtons == 0 && condition())
                then();
            else
                when(std::move(condition), std::move(then));
        });
    }
    // Presses the switches of each step in turn, each once the board has taken the one before.
    void presses(std::vector<std::uint32_t> steps, std::function<void()> then = {}) {
        if (steps.empty()) {
            if (then) when([] { return true; }, std::move(then));
            return;
        }
        const std::uint32_t bits = steps.front();
        steps.erase(steps.begin());
        when([] { return true; }, [this, bits, steps = std::move(steps), then = std::move(then)]() mutable {
            press(bits);
            presses(std::move(steps), std::move(then));
        });
    }
    // A kana panel offers its forms ("あ", "ぁ") in the chooser: the first is taken,
    // and once the text holds it the session ends (as on a signal).
    void endWhenTyped(const QString& text) {
        when([this, text] {
            CandidateWindow& f2 = program->candidates();
            return f2.waiting() && f2.CandidateList[0] == text && f2.p変換項目カウンタ == 0;
        }, [this] { press(kSwitch1); });
        when([this, text] { return program->text().入力文章 == text; }, [this] { program->endSession(); });
    }

    bool panelLit(int i) {
        return program->mainWindow().panel(i)->background() == toColor(program->settings().color(4));
    }
    // The caption of the remote-control button lit for a pick, or nothing.
    QString remoteLit() {
        for (QLabel* b : program->remoteWindow().findChildren<QLabel*>())
            if (b->palette().color(QPalette::Window) == toColor(program->settings().color(8))) return b->text();
        return {};
    }
    // The chooser waits on `list` with row `i` lit.
    bool choosing(const QStringList& list, int i) {
        CandidateWindow& f2 = program->candidates();
        return f2.waiting() && f2.p変換項目数 == list.size() && f2.CandidateList[0] == list[0] && f2.p変換項目カウンタ == i;
    }
    int loads() const { return static_cast<int>(ports->calls.count(QStringLiteral("duties:screenSaverOff"))); }

    TempDir dir;
    AppPaths paths{dir.path()};
    VirtualRuntime rt;
    std::unique_ptr<BoardProgram> program;
    NullPlatformPorts* ports = nullptr;

private:
    static QColor toColor(const Rgb& c) { return QColor(c[0], c[1], c[2]); }
};

Settings inMode(int mode) {
    Settings s;
    s.OperationMode = mode;
    return s;
}

const int kA = 7;  // "あ": second column, second row

// The remote modes: `pick` is pressed once the remote's lit button is the first of
// `buttons`, else `step` (if any) moves the light; then the rest.
void pressRemote(Board& b, QStringList buttons, std::uint32_t pick, std::uint32_t step) {
    if (buttons.isEmpty()) return;
    b.when([&b] { return !b.remoteLit().isEmpty(); }, [&b, buttons, pick, step]() mutable {
        if (b.remoteLit() == buttons.front()) {
            b.press(pick);
            buttons.removeFirst();
        } else if (step) {
            b.press(step);
        }
        pressRemote(b, buttons, pick, step);
    });
}

// The halving mode: the switch is pressed whenever the half shown holds `panel`,
// until the panel's chooser opens.
void pressWhileLit(Board& b, int panel) {
    b.when([&b, panel] { return b.panelLit(panel) || b.program->candidates().waiting(); }, [&b, panel] {
        if (b.program->candidates().waiting()) return;
        b.press(kSwitch1);
        pressWhileLit(b, panel);
    });
}

// Each switch mode, from the switches to the text line: the highlight is moved
// to "あ" and picked.
TEST(BoardProgram, EachSwitchModePicksAPanelFromTheSwitches) {
    struct Case {
        int mode;
        std::function<void(Board&)> drive;
    };
    const std::vector<Case> cases = {
        {operationMode::RemoteScan, [](Board& b) { pressRemote(b, {"→", "↓", "決"}, kSwitch1, 0); }},
        {operationMode::TwoSwitchSequential, [](Board& b) { pressRemote(b, {"→", "↓", "決"}, kSwitch1, kSwitch2); }},
        {operationMode::TwoSwitchManic, [](Board& b) { pressRemote(b, {"→", "↓", "決"}, kSwitch1, kSwitch2); }},
        {operationMode::TwoSwitchDirect, [](Board& b) { b.presses({kSwitch2, kSwitch1, kBoth}); }},
        {operationMode::TwoSplit, [](Board& b) { pressWhileLit(b, kA); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Board b(inMode(c.mode));
        ASSERT_EQ(layoutCells(b.program->settings().ActiveLayout)[kA], QStringLiteral("あ"));
        c.drive(b);
        b.endWhenTyped(QStringLiteral("あ"));
        EXPECT_TRUE(b.program->showMain());
        EXPECT_EQ(b.program->text().入力文章, QStringLiteral("あ"));
        EXPECT_EQ(b.program->NextScreen, QStringLiteral("end"));
        EXPECT_FALSE(b.program->mainWindow().isVisible());
    }
}

// The settings button ends every wait of the board, the chooser's included: the
// board and its two windows close, the file is written and the settings screen is next.
TEST(BoardProgram, SettingsButtonClosesTheBoardAndItsWindowsForTheSettingsScreen) {
    for (const bool inChooser : {false, true}) {
        SCOPED_TRACE(inChooser ? "from the quick menu's chooser" : "from the remote-control window");
        // The quick menu's "Ｍ" is four steps right of the home panel in the direct mode.
        Settings s = inMode(inChooser ? operationMode::TwoSwitchDirect : operationMode::TwoSwitchSequential);
        s.ActiveLayout = layoutWithQuickMenu();
        Board b(s);
        auto clickSettings = [&b] { b.program->mainWindow().settingsButtonWidget()->click(); };
        if (inChooser) {
            b.presses({kSwitch2, kSwitch2, kSwitch2, kSwitch2, kBoth});
            b.when([&b] { return b.choosing(quickMenuText::Topics, 0); }, [&] {
                EXPECT_TRUE(onScreen(b.program->candidateWidget()));
                clickSettings();
            });
        } else {
            b.when([&b] { return onScreen(b.program->remoteWindow()); }, clickSettings);
        }
        EXPECT_TRUE(b.program->showMain());
        EXPECT_EQ(b.program->NextScreen, QStringLiteral("menu"));
        EXPECT_FALSE(b.program->mainWindow().isVisible());
        EXPECT_FALSE(b.program->remoteWindow().isVisible());
        EXPECT_FALSE(b.program->candidateWidget().isVisible());
        EXPECT_EQ(b.loads(), 1);  // the quick menu did not reopen the board
        EXPECT_EQ(b.ports->calls.count(QStringLiteral("duties:screenSaverOn")), 1);
        EXPECT_EQ(b.stored().ScanInterval, s.ScanInterval);
    }
}

// "Ｍ": the answer is written (the board closes) and in force at once (it opens
// again, with the candidate and remote-control windows), and the routine goes on.
TEST(BoardProgram, QuickMenuClosesAndReopensTheBoardWithTheAnswerInForce) {
    Settings s = inMode(operationMode::TwoSwitchDirect);
    s.ActiveLayout = layoutWithQuickMenu();
    s.ScanInterval = 1000;
    Board b(s);
    ASSERT_EQ(layoutCells(s.ActiveLayout)[24], QStringLiteral("Ｍ"));
    b.presses({kSwitch2, kSwitch2, kSwitch2, kSwitch2, kBoth});
    // Topic 0 is the speed; answer 4 is two seconds.
    b.when([&b] { return b.choosing(quickMenuText::Topics, 0); }, [&b] {
        b.press(kSwitch1);
        b.when([&b] { return b.choosing(quickMenuText::Speeds, 0); }, [&b] {
            b.presses({kSwitch2, kSwitch2, kSwitch2, kSwitch2, kSwitch1}, [&b] {
                // Back on the board, reopened: a panel is picked as before.
                EXPECT_EQ(b.loads(), 2);
                EXPECT_EQ(b.stored().ScanInterval, 2000);
                EXPECT_TRUE(b.program->mainWindow().isVisible());
                b.presses({kSwitch2, kSwitch1, kBoth});
            });
        });
    });
    b.endWhenTyped(QStringLiteral("あ"));
    EXPECT_TRUE(b.program->showMain());
    EXPECT_EQ(b.program->settings().ScanInterval, 2000);
    EXPECT_EQ(b.program->text().入力文章, QStringLiteral("あ"));
    EXPECT_EQ(b.loads(), 2);
    EXPECT_EQ(b.stored().ScanInterval, 2000);
}

// In the keyboard modes the candidate and remote-control windows are shown off
// the screen (key events go to the program in front, not to them), and the
// keyboard steps run around the board's load and unload.
TEST(BoardProgram, KeyboardModesParkTheSubWindowsOffScreen) {
    for (const int output : {voiceOutput::SendKey, voiceOutput::KeyBord, voiceOutput::InternalVoice}) {
        SCOPED_TRACE(output);
        Settings s = inMode(operationMode::TwoSwitchDirect);
        s.VoiceOutput = output;
        Board b(s);
        const bool kb = isKeyboardMode(output);
        b.when([] { return true; }, [&b] {
            // Parked in the keyboard modes, not yet used in the others: off the screen
            // and unmapped either way (a window manager pulls a mapped one partly back).
            EXPECT_FALSE(b.program->candidateWidget().isVisible());
            EXPECT_FALSE(b.program->remoteWindow().isVisible());
            EXPECT_FALSE(onScreen(b.program->candidateWidget()));
            EXPECT_FALSE(onScreen(b.program->remoteWindow()));
            EXPECT_TRUE(onScreen(b.program->mainWindow()));
            b.program->endSession();
        });
        EXPECT_TRUE(b.program->showMain());
        const QStringList steps = b.ports->calls.filter(QStringLiteral("keyboard:ソフト"));
        if (kb)
            EXPECT_EQ(steps, QStringList({"keyboard:ソフトボード画面設定", "keyboard:ソフトボード画面設定2",
                                          "keyboard:ソフトボード画面設定3"}));
        else
            EXPECT_TRUE(steps.isEmpty()) << steps.join(u' ').toStdString();
    }
}

// The pointer comes to rest over w (an event of the pointer's own, no button).
void hover(QWidget* w) {
    const QPoint at = w->rect().center();
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Mouse mode with dwelling, the pointer alone: a panel and its candidate, then
// the settings lock's keypad key by key (the settings button itself never dwells).
TEST(BoardProgram, DwellingChoosesPanelsCandidatesAndKeypadKeysButNeverTheSettingsButton) {
    Settings s = inMode(operationMode::MouseDirect);
    s.options.DwellTime = 1000;
    s.options.SettingsLock = SettingsLock::Code;
    s.options.SettingsLockCode = 1234;
    Board b(s);
    MainWindow& w = b.program->mainWindow();
    CodePad* pad = w.codePad();
    QStringList keys{"CodeKey1", "CodeKey2", "CodeKey3", "CodeKey4"};
    std::function<void()> nextKey = [&] {
        if (keys.isEmpty()) return;
        hover(pad->findChild<QPushButton*>(keys.takeFirst()));
        b.rt.after(3000, nextKey);  // each key once it has been chosen
    };
    b.when([&] { return b.program->candidates().waiting() || w.isVisible(); }, [&] {
        hover(w.panel(kA));
        b.when([&] { return b.program->candidates().waiting(); }, [&] {
            EXPECT_EQ(b.program->candidates().CandidateList[0], QStringLiteral("あ"));
            hover(b.program->candidateWidget().lh1(0));
            b.when([&] { return b.program->text().入力文章 == QStringLiteral("あ"); }, [&] {
                w.settingsButtonWidget()->click();
                hover(w.settingsButtonWidget());
                // Resting on the settings button does nothing at all.
                b.rt.after(5000, [&] {
                    EXPECT_TRUE(pad->isVisible());
                    EXPECT_EQ(b.program->NextScreen, QStringLiteral("end"));
                    EXPECT_FALSE(b.program->dwell().timerRunning());
                    nextKey();
                });
            });
        });
    });
    EXPECT_TRUE(b.program->showMain());
    EXPECT_EQ(b.program->NextScreen, QStringLiteral("menu"));
    EXPECT_EQ(b.program->text().入力文章, QStringLiteral("あ"));
    EXPECT_TRUE(keys.isEmpty());
}

// rudora ends unasked (killed, or ended by some other program): the board starts
// it again at once, and the requests waiting on the clipboard are read by the new
// one. Ending again within a minute of that restart, it is given up on and the
// text line says the voice is unavailable, whatever the line shows. The board
// ends it through their link, never through the clipboard.
TEST(BoardProgram, TheVoiceProgramIsStartedAgainOnceThenShownAsUnavailable) {
    struct Case {
        int secondEndAfterMs;
        bool givenUp;
    };
    for (const Case c : {Case{30'000, true}, Case{61'000, false}}) {
        SCOPED_TRACE(c.secondEndAfterMs);
        Settings s = inMode(operationMode::TwoSwitchDirect);
        s.VoiceOutput = voiceOutput::TextToSpeech;
        Board b(s);
        auto starts = [&b] { return b.ports->calls.count(QStringLiteral("speech:start")); };
        auto notice = [&b] { return b.program->mainWindow().textLineText().startsWith(QStringLiteral("【声が出ません】")); };
        b.ports->clipboard().setText(QStringLiteral("abc"));
        b.when([] { return true; }, [&] {
            EXPECT_EQ(starts(), 1);
            b.ports->speechProgramEnds();
            EXPECT_EQ(starts(), 2);
            EXPECT_FALSE(notice());
            b.rt.after(c.secondEndAfterMs, [&] {
                b.ports->speechProgramEnds();
                EXPECT_EQ(starts(), c.givenUp ? 2 : 3);
                EXPECT_EQ(notice(), c.givenUp);
                // The text line shown again as the user types keeps it.
                b.program->テキスト表示();
                EXPECT_EQ(notice(), c.givenUp);
                b.program->endSession();
            });
        });
        EXPECT_TRUE(b.program->showMain());
        EXPECT_EQ(b.ports->calls.count(QStringLiteral("speech:end")), c.givenUp ? 0 : 1);
        EXPECT_EQ(b.ports->clipboard().text(), QStringLiteral("abc"));  // no end request on it
    }
}

// The XY scan (mode 5): switch 1 when the panel's column lights, again when its row does.
void pickPanelXY(Board& b, int panel, std::function<void()> then) {
    const int sibling = panel / 6 * 6 + (panel % 6 + 1) % 6;  // another panel of the same column
    b.when([&b, panel, sibling] { return b.panelLit(panel) && b.panelLit(sibling); }, [&b, panel, sibling, then] {
        b.press(kSwitch1);
        b.when([&b, panel, sibling] { return b.panelLit(panel) && !b.panelLit(sibling); }, [&b, then] {
            b.press(kSwitch1);
            then();
        });
    });
}
// The list scan: switch 1 when row i of `list` lights.
void pickFromList(Board& b, const QStringList& list, int i, std::function<void()> then) {
    b.when([&b, list, i] { return b.choosing(list, i); }, [&b, then] {
        b.press(kSwitch1);
        then();
    });
}

// Two sentences in the XY scan with the next-word list: the first is built from
// the general model's next words after a picked word and spoken with the ♪
// panel; the second is recalled whole after its first word and spoken with ♪
// from the list. Both reach the word log, and what was said is in jisyo/next.txt.
TEST(BoardProgram, NextWordListAndSentenceRecallInTheXYScan) {
    Settings s = inMode(operationMode::XYScan);
    s.ScanInterval = 400;
    s.WordLog = true;
    s.options.NextWordPrediction = 1;
    Board b(s);
    ASSERT_TRUE(b.dir.write(QStringLiteral("jisyo/kihon.txt"), toShiftJis(QStringLiteral("5:みず\r\n3:ください\r\n")).bytes));
    ASSERT_TRUE(b.dir.write(QStringLiteral("jisyo/next-general.txt"), QStringLiteral("みず\tを\nを\tください\n").toUtf8()));
    const PanelCaptions cells = layoutCells(s.ActiveLayout);
    auto at = [&cells](const QString& caption) {
        return static_cast<int>(std::find(cells.begin(), cells.end(), caption) - cells.begin());
    };
    const int mi = at(QStringLiteral("み")), speak = at(QStringLiteral("♪"));
    const QString close = QStringLiteral("閉じる");

    // Sentence 1: み, みず from the candidates, を and ください from the next-word lists, then ♪.
    pickPanelXY(b, mi, [&] {
        pickFromList(b, {"み", "みず"}, 1, [&] {
            pickFromList(b, {close, "を"}, 1, [&] {
                pickFromList(b, {close, "ください"}, 1, [&] {
                    pickPanelXY(b, speak, [&] {
                        // Sentence 2: みず, then the sentence said before, then ♪ from the list.
                        pickPanelXY(b, mi, [&] {
                            pickFromList(b, {"み", "みず"}, 1, [&] {
                                pickFromList(b, {close, "を", "を　ください"}, 2, [&] {
                                    pickFromList(b, {close, "♪"}, 1, [&] {
                                        b.when([&b] { return b.program->text().確定文章.isEmpty(); },
                                               [&b] { b.program->endSession(); });
                                    });
                                });
                            });
                        });
                    });
                });
            });
        });
    });
    EXPECT_TRUE(b.program->showMain());
    const QStringList logs = QDir(b.dir.file(QStringLiteral("sys"))).entryList({QStringLiteral("WordLog_*.txt")});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(fromShiftJis(b.dir.read(QStringLiteral("sys/") + logs[0])),
              // ♪ confirms the (empty) pending text after the last word, as the panel always does.
              QStringLiteral("みず　を　ください　　\r\nみず　を　ください　　\r\n"));
    LearnedSpeech said;
    LearnedSpeechFile(b.paths.jisyoDir()).load(said);
    EXPECT_EQ(said.sentencesStartingWith({QStringLiteral("みず")}, 2).size(), 1u);
    EXPECT_EQ(said.nextWords(QStringLiteral("ください"), 1), QStringList{QStringLiteral("♪")});
}

// Mouse mode: a click on the board while the next-word list shows closes the
// list and acts on the board (here ♪ speaks the word taken).
TEST(BoardProgram, AClickOnTheBoardClosesTheNextWordListAndActs) {
    Settings s = inMode(operationMode::MouseDirect);
    s.WordLog = true;
    s.options.NextWordPrediction = 1;
    Board b(s);
    ASSERT_TRUE(b.dir.write(QStringLiteral("jisyo/kihon.txt"), toShiftJis(QStringLiteral("5:みず\r\n")).bytes));
    ASSERT_TRUE(b.dir.write(QStringLiteral("jisyo/next-general.txt"), QStringLiteral("みず\tを\n").toUtf8()));
    const PanelCaptions cells = layoutCells(s.ActiveLayout);
    auto at = [&cells](const QString& caption) {
        return static_cast<int>(std::find(cells.begin(), cells.end(), caption) - cells.begin());
    };
    auto click = [&b](int panel) { b.program->mainWindow().events()->panelClicked(panel); };
    CandidateWindow& f2 = b.program->candidates();
    b.when([] { return true; }, [&] { click(at(QStringLiteral("み"))); });
    b.when([&b] { return b.choosing({"み", "みず"}, 0); }, [&f2] {
        f2.mouseDown(1, MouseButton::Left);
        f2.mouseUp(1, MouseButton::Left);
    });
    b.when([&b] { return b.choosing({"閉じる", "を"}, 0); }, [&] {
        click(at(QStringLiteral("♪")));
        b.when([&b] { return !b.program->candidates().waiting() && b.program->text().確定文章.isEmpty(); },
               [&b] { b.program->endSession(); });
    });
    EXPECT_TRUE(b.program->showMain());
    const QStringList logs = QDir(b.dir.file(QStringLiteral("sys"))).entryList({QStringLiteral("WordLog_*.txt")});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(fromShiftJis(b.dir.read(QStringLiteral("sys/") + logs[0])), QStringLiteral("みず　　\r\n"));
    EXPECT_FALSE(b.program->candidates().waiting());
}


// Holding switch 1 rings the call bell from the board's scan and from the waiting
// chooser; the text line says so until the next press, which silences it and
// takes nothing: the scan goes on past the panel it lit, the board's highlight
// stays. (In the chooser the hold's press takes the lit kana as it goes down.)
TEST(BoardProgram, HeldSwitchRingsTheCallBellAndTheNextPressSilencesIt) {
    for (const bool inChooser : {false, true}) {
        SCOPED_TRACE(inChooser ? "chooser" : "XY scan");
        Settings s = inMode(inChooser ? operationMode::TwoSwitchDirect : operationMode::XYScan);
        s.options.CallBellHold = 1000;
        Board b(s);
        const QString ring = QStringLiteral("bell:ring:%1/bell.wav:2000:60000").arg(b.paths.sysDir());
        auto textLine = [&b] { return b.program->mainWindow().findChild<QTextEdit*>()->toPlainText(); };
        CandidateWindow& f2 = b.program->candidates();
        MainScreen& fm = b.program->mainScreen();
        int x = -1, y = -1;
        std::function<void()> afterSilence;
        auto ringThenSilence = [&](int litBeforePress) {
            b.ports->joystickButtons = kSwitch1;
            b.rt.after(1500, [&b] { b.ports->joystickButtons = 0; });
            b.when([&] { return b.ports->calls.contains(ring); }, [&, litBeforePress] {
                EXPECT_EQ(textLine(), QStringLiteral("呼び出し中"));
                EXPECT_TRUE(b.program->callBell().ringing());
                b.when([&, litBeforePress] { return litBeforePress < 0 || b.panelLit(litBeforePress); }, [&] {
                    x = fm.座標x;
                    y = fm.座標y;
                    b.press(kSwitch2);
                    b.when([&] { return b.ports->calls.contains(QStringLiteral("bell:silence")); }, afterSilence);
                });
            });
        };
        if (inChooser) {
            afterSilence = [&] {
                EXPECT_EQ(textLine(), QStringLiteral("[あ]"));
                EXPECT_FALSE(b.program->callBell().ringing());
                EXPECT_EQ(fm.座標x, x) << "the silencing press moved the highlight";
                EXPECT_EQ(fm.座標y, y);
                b.program->endSession();
            };
            b.presses({kSwitch2, kSwitch1, kBoth});
            b.when([&] { return f2.waiting(); }, [&] { ringThenSilence(-1); });
        } else {
            afterSilence = [&] {
                EXPECT_EQ(textLine(), QStringLiteral("[]"));
                b.when([&] { return b.panelLit(kA + 1); }, [&] {
                    EXPECT_FALSE(f2.waiting()) << "the silencing press took あ";
                    b.program->endSession();
                });
            };
            // The hold takes the column of あ as it goes down; the silencing press comes as あ lights.
            b.when([&] { return b.panelLit(kA - 1) && b.panelLit(kA + 1); }, [&] { ringThenSilence(kA); });
        }
        EXPECT_TRUE(b.program->showMain());
        EXPECT_EQ(b.ports->calls.count(ring), 1);
        EXPECT_EQ(b.program->text().入力文章, inChooser ? QStringLiteral("あ") : QString());
    }
}

}  // namespace
