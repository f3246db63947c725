// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phrase panels "s1" to "s5": each scene appends one phrase in hiragana to
// the speech queue 読上文章. Clock and random numbers come from the runtime.
#include "core/Runtime.h"
#include "core/TextState.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace vekora {

class Scenes {
public:
    Scenes(Runtime& runtime, TextState& text);

    void シーン1();  // greeting by the hour
    void シーン2();  // attention phrase, at random
    void シーン3();  // pardon phrase, at random
    void シーン4();  // the current time
    void シーン5();  // the current date and weekday

    // Runs scene n (1..5); any other n does nothing.
    void run(int n);

    // The phrases themselves, for a given moment.
    static QString greeting(int hour);
    static QString timePhrase(const QTime& time);
    static QString datePhrase(const QDate& date);

private:
    // floor(random × count) + 1, kept inside 1..count whatever the generator returns.
    int draw(int count);

    Runtime& runtime_;
    TextState& text_;
};

}  // namespace vekora
