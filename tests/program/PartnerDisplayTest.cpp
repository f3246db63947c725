// SPDX-License-Identifier: GPL-3.0-or-later
// The partner display in the whole board program, on an X server with two
// screens: it stands on the screen the options name, fills it, takes no focus
// or input, and shows what the board's text line shows by the next turn of the
// event loop, and the last sentence spoken. (Xvfb's Xinerama gives Qt one
// screen; without RandR Qt takes each X screen as a screen of its own.)
#include "program/BoardProgram.h"

#include "core/VirtualRuntime.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/TestApplication.h"
#include "tests/fakes/XvfbDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace vekora;

namespace {

// Two X screens, up before the application connects and down after it has gone.
class TwoScreens final : public ::testing::Environment {
public:
    bool start() {
        if (!x_ && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            x_ = std::make_unique<test::XvfbDisplay>(
                QStringLiteral("1280x1024x24"), QStringList{"-screen", "1", "1024x768x24", "-extension", "RANDR"});
        return x_ && !x_->display().isEmpty();
    }
    void TearDown() override { x_.reset(); }
    QString display() const { return x_ ? x_->display() : QString(); }

private:
    std::unique_ptr<test::XvfbDisplay> x_;
};

bool onTwoScreens() {
    static TwoScreens* const env = static_cast<TwoScreens*>(::testing::AddGlobalTestEnvironment(new TwoScreens));
    if (!env->start()) return false;
    qputenv("DISPLAY", env->display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::application();
    return true;
}

// The board program on virtual time with the null ports, in mouse mode.
class Board {
public:
    explicit Board(const Settings& stored) {
        EXPECT_EQ(QString(), SettingsFile(dir.path(), settingsPath(), {}).save(stored));
        program = std::make_unique<BoardProgram>(paths, settingsPath(), rt, PortSet::Null);
        rt.setTimeLimit(10 * 60 * 1000);
    }
    QString settingsPath() const { return dir.file(QStringLiteral("sys/sysfile.ini")); }
    // Runs `then` once `condition` holds, looking every 100 ms.
    void when(std::function<bool()> condition, std::function<void()> then) {
        rt.after(100, [this, condition = std::move(condition), then = std::move(then)]() mutable {
            if (condition())
                then();
            else
                when(std::move(condition), std::move(then));
        });
    }

    test::TempDir dir;
    AppPaths paths{dir.path()};
    VirtualRuntime rt;
    std::unique_ptr<BoardProgram> program;
};

Settings withPartner(int screen) {
    Settings s;
    s.OperationMode = operationMode::MouseDirect;
    s.options.PartnerWindow = 1;
    s.options.PartnerScreen = screen;
    return s;
}

// Every change of the sentence in the text line is in the partner display by
// the next turn of the event loop (before the next frame is drawn).
class FollowCheck {
public:
    FollowCheck(BoardProgram& p) : p_(p) {
        QObject::connect(p.mainWindow().textLine(), &QTextEdit::textChanged, &context_, [this] {
            QString shown = p_.mainWindow().textLine()->toPlainText();
            // The sentence, as 確定文章[入力文章]; the opening's greeting is none.
            if (!shown.endsWith(u']')) return;
            shown.remove(u'[').remove(u']');
            QMetaObject::invokeMethod(&context_, [this, shown] {
                ++checked;
                EXPECT_EQ(p_.partnerWindow()->writing(), shown);
            }, Qt::QueuedConnection);
        });
    }
    int checked = 0;

private:
    BoardProgram& p_;
    QObject context_;
};

const int kA = 7;  // "あ"

TEST(PartnerDisplay, FillsTheSecondScreenAndFollowsTheTextAndTheSpokenSentence) {
    if (!onTwoScreens()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QScreen* second = QGuiApplication::screens()[1];
    Board b(withPartner(1));
    FollowCheck follow(*b.program);
    CandidateWindow& f2 = b.program->candidates();
    b.when([] { return true; }, [&] {
        PartnerWindow* w = b.program->partnerWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowHandle()->screen(), second);
        EXPECT_EQ(w->geometry(), second->geometry());
        EXPECT_NE(b.program->mainWindow().windowHandle()->screen(), second);
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_GE(w->typePixels(), 3 * b.program->mainWindow().textLine()->font().pixelSize());
        b.program->mainWindow().events()->panelClicked(kA);
    });
    b.when([&] { return f2.waiting(); }, [&] {
        f2.mouseDown(0, MouseButton::Left);
        f2.mouseUp(0, MouseButton::Left);
    });
    b.when([&] { return b.program->text().入力文章 == QStringLiteral("あ"); }, [&] {
        EXPECT_EQ(b.program->partnerWindow()->writing(), QStringLiteral("あ"));
        EXPECT_EQ(b.program->partnerWindow()->spoken(), QString());
        b.program->mainWindow().events()->panelClicked(0);  // ♪
    });
    b.when([&] { return !b.program->partnerWindow()->spoken().isEmpty(); }, [&] {
        EXPECT_EQ(b.program->partnerWindow()->spoken(), QStringLiteral("あ"));
        EXPECT_EQ(b.program->partnerWindow()->writing(), QString()) << "it did not clear with the text";
        b.program->endSession();
    });
    EXPECT_TRUE(b.program->showMain());
    EXPECT_GE(follow.checked, 2);
    EXPECT_FALSE(b.program->partnerWindow()->isVisible()) << "it outlived the board";
}

// Screen 0, or a screen that is not there: a band over the board's text line, on its screen.
TEST(PartnerDisplay, OnTheBoardsScreenItStandsOverTheTextLine) {
    if (!onTwoScreens()) GTEST_SKIP() << "no Xvfb";
    for (const int screen : {0, 5}) {
        SCOPED_TRACE(screen);
        Board b(withPartner(screen));
        b.when([] { return true; }, [&] {
            PartnerWindow* w = b.program->partnerWindow();
            ASSERT_NE(w, nullptr);
            QTextEdit* line = b.program->mainWindow().textLine();
            const QRect lineRect(line->mapToGlobal(QPoint(0, 0)), line->size());
            EXPECT_EQ(w->windowHandle()->screen(), b.program->mainWindow().windowHandle()->screen());
            EXPECT_EQ(w->geometry().topLeft(), lineRect.topLeft());
            EXPECT_EQ(w->width(), lineRect.width());
            EXPECT_GE(w->height(), lineRect.height());
            EXPECT_GE(w->typePixels(), 3 * line->font().pixelSize());
            EXPECT_EQ(w->windowHandle()->transientParent(), b.program->mainWindow().windowHandle());
            b.program->endSession();
        });
        EXPECT_TRUE(b.program->showMain());
    }
}

// Off (the default): no partner display at all.
TEST(PartnerDisplay, OffByDefault) {
    if (!onTwoScreens()) GTEST_SKIP() << "no Xvfb";
    Board b(Settings{});
    b.when([] { return true; }, [&] {
        EXPECT_EQ(b.program->partnerWindow(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->windowTitle() == PartnerWindow::title());
        b.program->endSession();
    });
    EXPECT_TRUE(b.program->showMain());
}

}  // namespace
