// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/Scenes.h"

#include <array>
#include <cmath>

namespace vekora {
namespace {

// Each full-width space is one character with no kana in it; when the voice set has no file for
// it, lookupSegment turns it into one pause step, so kPause gives two such steps.
const QString kSpace = QStringLiteral("　");
const QString kPause = QStringLiteral("　　");

// Index = value; "" where the value cannot occur.
const std::array<QString, 12> kHourWords = {
    QString(),
    QStringLiteral("いちじ"),  QStringLiteral("にじ"),   QStringLiteral("さんじ"),     QStringLiteral("よじ"),
    QStringLiteral("ごじ"),    QStringLiteral("ろくじ"), QStringLiteral("しちじ"),     QStringLiteral("はちじ"),
    QStringLiteral("くじ"),    QStringLiteral("じゅうじ"), QStringLiteral("じゅういちじ"),
};
// Indexed by minute / 10, which runs from 0 to 5; entry 0 is empty, so a minute under ten starts
// straight with its ones word.
const std::array<QString, 6> kMinuteTens = {
    QString(),
    QStringLiteral("じゅう　"), QStringLiteral("にじゅう　"), QStringLiteral("さんじゅう　"),
    QStringLiteral("よんじゅう　"), QStringLiteral("ごじゅう　"),
};
const std::array<QString, 10> kMinuteOnes = {
    QString(),
    QStringLiteral("いち　"), QStringLiteral("に　"),   QStringLiteral("さん　"),  QStringLiteral("よん　"),
    QStringLiteral("ご　"),   QStringLiteral("ろく　"), QStringLiteral("なな　"),  QStringLiteral("はち　"),
    QStringLiteral("きゅう　"),
};
const std::array<QString, 13> kMonthWords = {
    QString(),
    QStringLiteral("いち"), QStringLiteral("に"),   QStringLiteral("さん"), QStringLiteral("し"),
    QStringLiteral("ご"),   QStringLiteral("ろく"), QStringLiteral("しち"), QStringLiteral("はち"),
    QStringLiteral("く"),   QStringLiteral("じゅう"), QStringLiteral("じゅういち"), QStringLiteral("じゅうに"),
};
const std::array<QString, 4> kDayTens = {
    QString(), QStringLiteral("じゅう"), QStringLiteral("にじゅう"), QStringLiteral("さんじゅう"),
};
const std::array<QString, 10> kDayOnes = {
    QString(),
    QStringLiteral("いち"), QStringLiteral("に"),   QStringLiteral("さん"), QStringLiteral("よん"),
    QStringLiteral("ご"),   QStringLiteral("ろく"), QStringLiteral("なな"), QStringLiteral("はち"),
    QStringLiteral("きゅう"),
};
// 1 = Sunday … 7 = Saturday.
const std::array<QString, 8> kWeekdayWords = {
    QString(),
    QStringLiteral("にちようび"), QStringLiteral("げつようび"), QStringLiteral("かようび"),
    QStringLiteral("すいようび"), QStringLiteral("もくようび"), QStringLiteral("きんようび"),
    QStringLiteral("どようび"),
};

// Every phrase starts with kPause, so it is set apart from whatever is already queued.
const std::array<QString, 5> kAttention = {
    QStringLiteral("　　すいません"),         QStringLiteral("　　ちょっといいですか"),
    QStringLiteral("　　ちょっとすいません"), QStringLiteral("　　きいてください"),
    QStringLiteral("　　よろしいですか"),
};
// The third phrase is meant to come up twice as often: it fills two of the four places.
const std::array<QString, 4> kPardon = {
    QStringLiteral("　　よく　きこえませんでした"),
    QStringLiteral("　　もういちど　いってください"),
    QStringLiteral("　　もういちど　おねがいします"),
    QStringLiteral("　　もういちど　おねがいします"),
};

// Any value outside 0..N-1 gives the shared empty string, not an out-of-range read. For example,
// word(kHourWords, 12) is "" because that table has only 12 entries.
template <size_t N>
const QString& word(const std::array<QString, N>& table, int value) {
    static const QString none;
    return value >= 0 && static_cast<size_t>(value) < N ? table[static_cast<size_t>(value)] : none;
}

}  // namespace

Scenes::Scenes(Runtime& runtime, TextState& text) : runtime_(runtime), text_(text) {}

// Hours 0 to 4 and 18 to 23 give the evening greeting, 5 to 10 the morning one, and 11 to 17 the
// daytime one.
QString Scenes::greeting(int hour) {
    if (hour < 5) return QStringLiteral("こんばんわ");
    if (hour < 11) return QStringLiteral("おはよう");
    if (hour < 18) return QStringLiteral("こんにちわ");
    return QStringLiteral("こんばんわ");
}

QString Scenes::timePhrase(const QTime& time) {
    const int h = time.hour();
    const int tens = time.minute() / 10;
    const int ones = time.minute() % 10;

    QString hourPhrase;
    // Midnight and noon are named on their own because kHourWords has an empty entry 0 and no
    // entry 12.
    if (h == 0)
        hourPhrase = QStringLiteral("れいじ");
    else if (h == 12)
        hourPhrase = QStringLiteral("じゅうにじ");
    else if (h < 12)
        hourPhrase = QStringLiteral("ごぜん　") + word(kHourWords, h);
    else
        hourPhrase = QStringLiteral("ごご　") + word(kHourWords, h - 12);

    const QString tail = tens + ones > 0 ? word(kMinuteOnes, ones) + QStringLiteral("ふん") : QStringLiteral("ちょうど");
    return kSpace + hourPhrase + kSpace + word(kMinuteTens, tens) + tail + kPause;
}

QString Scenes::datePhrase(const QDate& date) {
    // Qt counts Monday as 1 and Sunday as 7; the weekday words start on Sunday.
    const int weekday = date.dayOfWeek() % 7 + 1;
    return kSpace + word(kMonthWords, date.month()) + QStringLiteral("がつ") + kSpace + word(kDayTens, date.day() / 10) +
           kSpace + word(kDayOnes, date.day() % 10) + QStringLiteral("にち") + kSpace + word(kWeekdayWords, weekday) +
           kPause;
}

int Scenes::draw(int count) {
    const double r = runtime_.random();
    // A non-finite random number falls back to 1. With count 5 and r = 0.99, floor(4.95) + 1 gives
    // 5; r = 1.0 would give 6, which the clamp below brings back to 5.
    int n = std::isfinite(r) ? static_cast<int>(std::floor(r * count)) + 1 : 1;
    if (n < 1) n = 1;
    if (n > count) n = count;
    return n;
}

void Scenes::シーン1() { text_.読上文章 += kPause + greeting(runtime_.currentDateTime().time().hour()); }

// draw(5) - 1 is 0..4, which covers exactly kAttention's five places.
void Scenes::シーン2() { text_.読上文章 += kAttention[static_cast<size_t>(draw(5) - 1)]; }

// draw(4) - 1 is 0..3, which covers kPardon's four places.
void Scenes::シーン3() { text_.読上文章 += kPardon[static_cast<size_t>(draw(4) - 1)]; }

void Scenes::シーン4() { text_.読上文章 += timePhrase(runtime_.currentDateTime().time()); }

void Scenes::シーン5() { text_.読上文章 += datePhrase(runtime_.currentDateTime().date()); }

// Scenes 1 to 5 map to their methods; any other n leaves 読上文章 unchanged.
void Scenes::run(int n) {
    switch (n) {
    case 1: シーン1(); break;
    case 2: シーン2(); break;
    case 3: シーン3(); break;
    case 4: シーン4(); break;
    case 5: シーン5(); break;
    default: break;
    }
}

}  // namespace vekora
