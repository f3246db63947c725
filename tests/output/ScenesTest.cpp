// SPDX-License-Identifier: GPL-3.0-or-later
// Phrase scenes on a fixed clock and scripted random numbers.
#include "core/VirtualRuntime.h"
#include "output/Scenes.h"

#include <gtest/gtest.h>

using namespace vekora;

namespace {

// Each case builds its own fixture. Members are initialized in declaration order, so rt and text
// already exist when scenes is constructed with references to them.
struct SceneFixture {
    VirtualRuntime rt;
    TextState text;
    Scenes scenes{rt, text};

    // Sets the virtual clock and seeds the queue with queued before the scene runs. It then
    // returns the whole queue, so a test sees the earlier text followed by whatever the scene
    // appended.
    QString runAt(int scene, const QDateTime& when, const QString& queued = QString()) {
        rt.setDateTime(when);
        text.読上文章 = queued;
        scenes.run(scene);
        return text.読上文章;
    }
};

// Empty pieces in the case tables add no characters. They keep each row in the same order of slots
// as the others, for example the missing minute or unit digit.
QString join(std::initializer_list<const char*> pieces) {
    QString s;
    for (const char* p : pieces) s += QString::fromUtf8(p);
    return s;
}

// Hours 13 to 23 read as ごご plus hour minus 12, hours 1 to 11 as ごぜん, and 0 and 12 with no prefix.
// Minutes split into tens and units, and minute 0 reads ちょうど. For example, 14:38 gives ごご, にじ,
// さんじゅう, はち, ふん.
TEST(Scenes, TimeIsReadInPieces) {
    struct Case {
        QTime time;
        QString phrase;
    };
    const Case cases[] = {
        {QTime(0, 0), join({"　", "れいじ", "　", "", "ちょうど", "　　"})},
        {QTime(12, 30), join({"　", "じゅうにじ", "　", "さんじゅう　", "ふん", "　　"})},
        {QTime(9, 5), join({"　", "ごぜん　", "くじ", "　", "", "ご　", "ふん", "　　"})},
        {QTime(14, 38), join({"　", "ごご　", "にじ", "　", "さんじゅう　", "はち", "　", "ふん", "　　"})},
        {QTime(23, 59), join({"　", "ごご　", "じゅういちじ", "　", "ごじゅう　", "きゅう　", "ふん", "　　"})},
        {QTime(1, 10), join({"　", "ごぜん　", "いちじ", "　", "じゅう　", "ふん", "　　"})},
        {QTime(12, 0), join({"　", "じゅうにじ", "　", "ちょうど", "　　"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        SceneFixture f;
        // The date is fixed because scene 4 reads only the time.
        EXPECT_EQ(f.runAt(4, QDateTime(QDate(2026, 3, 14), c.time)), c.phrase);
    }
}

// Scene 5 reads the month as one word, the day as tens then units, and then the weekday. For
// 2024-04-07 the month is し and the tens slot is empty, giving なな にち. On 12-20 the units slot is
// empty.
TEST(Scenes, DateIsReadDigitByDigitWithTheWeekday) {
    struct Case {
        QDate date;
        QString phrase;
    };
    const Case cases[] = {
        {QDate(2024, 3, 14), join({"　", "さん", "がつ", "　", "じゅう", "　", "よん", "にち", "　", "もくようび", "　　"})},
        {QDate(2024, 1, 1), join({"　", "いち", "がつ", "　", "", "　", "いち", "にち", "　", "げつようび", "　　"})},
        {QDate(2024, 12, 20), join({"　", "じゅうに", "がつ", "　", "にじゅう", "　", "", "にち", "　", "きんようび", "　　"})},
        {QDate(2024, 4, 7), join({"　", "し", "がつ", "　", "", "　", "なな", "にち", "　", "にちようび", "　　"})},
        {QDate(2024, 8, 31), join({"　", "はち", "がつ", "　", "さんじゅう", "　", "いち", "にち", "　", "どようび", "　　"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        SceneFixture f;
        EXPECT_EQ(f.runAt(5, QDateTime(c.date, QTime(9, 0))), c.phrase);
    }
}

// Boundaries from the cases: 5:00 to 10:59 gives おはよう, 11:00 to 17:59 gives こんにちわ, and every other
// hour gives こんばんわ. The greeting follows the queued text after two ideographic spaces.
TEST(Scenes, GreetingFollowsTheHourAndIsAppended) {
    struct Case {
        QTime time;
        const char* greeting;
    };
    const Case cases[] = {
        {QTime(0, 0), "こんばんわ"},  {QTime(4, 59), "こんばんわ"}, {QTime(5, 0), "おはよう"},
        {QTime(10, 59), "おはよう"},  {QTime(11, 0), "こんにちわ"}, {QTime(17, 59), "こんにちわ"},
        {QTime(18, 0), "こんばんわ"}, {QTime(23, 59), "こんばんわ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        SceneFixture f;
        EXPECT_EQ(f.runAt(1, QDateTime(QDate(2026, 3, 14), c.time), QStringLiteral("まえ")),
                  QStringLiteral("まえ　　") + QString::fromUtf8(c.greeting));
    }
}

TEST(Scenes, RandomPhrasesCoverEachSlotAndStayInRange) {
    SceneFixture f;
    // Attention: five equal slots; the draw is floor(r × 5) + 1.
    f.rt.queueRandom({0.0, 0.199, 0.2, 0.5, 0.79, 0.999999});
    QStringList said;
    for (int i = 0; i < 6; ++i) {
        // Clearing before each call leaves only that draw's phrase in the queue, so each entry in
        // said matches one scripted number.
        f.text.読上文章.clear();
        f.scenes.シーン2();
        said << f.text.読上文章;
    }
    EXPECT_EQ(said, (QStringList{QStringLiteral("　　すいません"), QStringLiteral("　　すいません"),
                                 QStringLiteral("　　ちょっといいですか"), QStringLiteral("　　ちょっとすいません"),
                                 QStringLiteral("　　きいてください"), QStringLiteral("　　よろしいですか")}));

    // Pardon: four slots, the last two the same phrase; a generator that strays
    // outside [0, 1) still yields a phrase of the list.
    f.rt.queueRandom({0.1, 0.3, 0.6, 0.9, 1.0, -0.5});
    said.clear();
    // For example, 0.9, 1.0 and −0.5 give the fourth, fourth and first phrase.
    for (int i = 0; i < 6; ++i) {
        f.text.読上文章.clear();
        f.scenes.シーン3();
        said << f.text.読上文章;
    }
    EXPECT_EQ(said, (QStringList{QStringLiteral("　　よく　きこえませんでした"), QStringLiteral("　　もういちど　いってください"),
                                 QStringLiteral("　　もういちど　おねがいします"), QStringLiteral("　　もういちど　おねがいします"),
                                 QStringLiteral("　　もういちど　おねがいします"), QStringLiteral("　　よく　きこえませんでした")}));
}

TEST(Scenes, UnknownSceneNumberAppendsNothing) {
    SceneFixture f;
    // runAt reseeds the queue on every call, so any of 0, 6 or −1 appending text would show up
    // after the last run.
    for (int n : {0, 6, -1}) f.runAt(n, QDateTime(QDate(2026, 3, 14), QTime(9, 0)), QStringLiteral("そのまま"));
    EXPECT_EQ(f.text.読上文章, QStringLiteral("そのまま"));
}

}  // namespace
