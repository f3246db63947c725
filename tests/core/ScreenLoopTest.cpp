// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ScreenLoop.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

// Each screen, when shown, writes the next value of a script into NextScreen.
struct ScriptedScreens : Screens {
    QString* next = nullptr;
    QStringList script;  // what each shown screen leaves in NextScreen
    QStringList shown;
    bool shutdown = false;
    bool secondInstance = false;
    int powerOffs = 0;
    bool showMain() override {
        shown << "main";
        if (secondInstance) return false;
        *next = QStringLiteral("end");  // the load sequence's own value
        if (!script.isEmpty()) *next = script.takeFirst();
        return true;
    }
    void showMenu() override {
        shown << "menu";
        if (!script.isEmpty()) *next = script.takeFirst();
    }
    bool shutdownOnExit() override { return shutdown; }
    void powerOff() override { ++powerOffs; }
};

}  // namespace

TEST(ScreenLoop, FollowsNextScreenAndPowersOffOnlyWhenAsked) {
    struct Case {
        const char* commandLine;
        QStringList script;
        bool shutdown;
        QStringList shown;
        int powerOffs;
    };
    const Case cases[] = {
        {"", {"end"}, false, {"main"}, 0},
        {"", {"menu", "main", "end"}, true, {"main", "menu", "main"}, 1},
        {"", {"menu", "end"}, true, {"main", "menu"}, 1},
        {"", {"menu", ""}, false, {"main", "menu"}, 0},  // settings screen closed another way
        // Settings only: one settings screen, whatever it asks for, and never a power-off.
        {"@menu", {"main"}, true, {"menu"}, 0},
        {"@MENU", {"end"}, true, {"menu"}, 0},
        {"@menu", {""}, true, {"menu"}, 0},
    };
    for (const Case& c : cases) {
        ScriptedScreens s;
        QString next;
        s.next = &next;
        s.script = c.script;
        s.shutdown = c.shutdown;
        EXPECT_EQ(runScreenLoop(parseCommandLine(c.commandLine), next, s), 0);
        EXPECT_EQ(s.shown, c.shown) << c.commandLine << " " << c.script.join(",").toStdString();
        EXPECT_EQ(s.powerOffs, c.powerOffs) << c.commandLine;
    }
}

TEST(ScreenLoop, SecondInstanceEndsWithoutPowerOff) {
    ScriptedScreens s;
    QString next;
    s.next = &next;
    s.secondInstance = true;
    s.shutdown = true;
    EXPECT_EQ(runScreenLoop(parseCommandLine(""), next, s), 0);
    EXPECT_EQ(s.powerOffs, 0);
}
