// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShiftJis.h"

#include <gtest/gtest.h>

using namespace vekora;

TEST(ShiftJis, RoundTripsKanaKanjiAndCp932Extensions) {
    const QString text = QStringLiteral("あいう　漢字♪～①Ｍ＂abc\\");
    const SjisEncoded enc = toShiftJis(text);
    EXPECT_FALSE(enc.lossy);
    EXPECT_EQ(fromShiftJis(enc.bytes), text);
}

TEST(ShiftJis, KnownBytes) {
    EXPECT_EQ(toShiftJis(QStringLiteral("あ")).bytes, QByteArray("\x82\xa0"));
    EXPECT_EQ(toShiftJis(QStringLiteral("　")).bytes, QByteArray("\x81\x40"));
    // 0x5C stays a backslash in CP932 (plain SHIFT_JIS would make it a yen sign).
    EXPECT_EQ(fromShiftJis(QByteArray("\\")), QStringLiteral("\\"));
}

TEST(ShiftJis, CharacterWithoutFormBecomesTwoByteReplacement) {
    const SjisEncoded enc = toShiftJis(QStringLiteral("a😀b한c"));
    EXPECT_TRUE(enc.lossy);
    EXPECT_EQ(fromShiftJis(enc.bytes), QStringLiteral("a？b？c"));
}

TEST(ShiftJis, InvalidBytesDecodeWithoutCuttingTheRest) {
    bool bad = false;
    const QString s = fromShiftJis(QByteArray("\x82\xa0\xff\x82\xa2", 5), &bad);
    EXPECT_TRUE(bad);
    EXPECT_EQ(s, QStringLiteral("あ\uFFFDい"));
    // A lead byte at the very end.
    EXPECT_EQ(fromShiftJis(QByteArray("a\x82", 2), &bad), QStringLiteral("a\uFFFD"));
    EXPECT_TRUE(bad);
}
