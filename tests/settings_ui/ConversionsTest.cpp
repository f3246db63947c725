// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/fakes/QtPrinters.h"

#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/ShiftJis.h"
#include "settings_ui/SettingsConversions.h"

using namespace vekora;

namespace {

struct ReadingCase {
    const char16_t* text;
    double value;
};

TEST(NumericReading, ReadsTheLongestLeadingNumber) {
    const ReadingCase cases[] = {{u"2 5 0", 250},
                                 {u"\t2\n5 0 ", 250},
                                 {u"1,000", 1},
                                 {u"&H10", 16},
                                 {u"&hff", 255},
                                 {u"&O17", 15},
                                 {u"&O19", 1},
                                 {u"&H", 0},
                                 {u"&X1", 0},
                                 {u"1e3", 1000},
                                 {u"1E+3", 1000},
                                 {u"25e-1", 2.5},
                                 {u"1d2", 100},
                                 {u"1e", 1},
                                 {u"1e+x", 1},
                                 {u"abc", 0},
                                 {u"", 0},
                                 {u"-12.5x", -12.5},
                                 {u"- 7", -7},
                                 {u"+3", 3},
                                 {u".5", 0.5},
                                 {u"5.", 5},
                                 {u".", 0},
                                 {u"-", 0},
                                 {u"--5", 0},
                                 {u"1.2.3", 1.2},
                                 {u"12秒", 12},
                                 {u"\u3000"
                                  u"12",
                                  0},  // an ideographic space is no blank
                                 {u"1e999", 0},
                                 // Full-width digits, signs and full stop, as Japanese input types them.
                                 {u"１５００", 1500},
                                 {u"－５００", -500},
                                 {u"＋３", 3},
                                 {u"１．５", 1.5},
                                 {u"１５００ミリ秒", 1500},
                                 {u"2１47483647", 2147483647},
                                 {u"－ １　2", -1},  // the ideographic space still stops the reading
                                 {u"-&H10", 0}};
    for (const ReadingCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_DOUBLE_EQ(numericReading(text), c.value) << text.toStdString();
    }
}

TEST(RoundToLong, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {
        {2.5, 2},    {3.5, 4},  {-2.5, -2}, {0.5, 0},           {1.5, 2},
        {2.4999, 2}, {2.51, 3}, {-0.4, 0},  {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
    for (const auto& [in, out] : cases) EXPECT_EQ(roundToLong(in), out) << in;
    EXPECT_EQ(readLong(QStringLiteral("2.5")), 2);
    EXPECT_EQ(readLong(QStringLiteral("3.5")), 4);
    EXPECT_EQ(readLong(QStringLiteral("letters")), 0);
}

TEST(DecimalText, PlainDecimalWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {{0, "0"},
                                                    {-0.0, "0"},
                                                    {0.5, "0.5"},
                                                    {1000, "1000"},
                                                    {-250, "-250"},
                                                    {0.25, "0.25"},
                                                    {1e20, "100000000000000000000"},
                                                    {1.5e-5, "0.000015"},
                                                    {2147483647, "2147483647"},
                                                    {0.1 + 0.2, "0.3"},  // 15 significant digits hide the binary noise
                                                    {123456789.123456789, "123456789.123457"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(decimalText(in).toStdString(), out) << in;
}

TEST(DecimalText, ReadsBackToTheSameNumber) {
    for (double v : {0.0, 0.5, 1000.0, -3.25, 1e-7, 123456.789, 9.87654321e14})
        EXPECT_DOUBLE_EQ(numericReading(decimalText(v)), v) << v;
}

// Six rows of ten cells, CR LF after each row.
const QString kStandardText = QStringLiteral(
    "♪確空戻　　　　や終\r\n"
    "s1あかさたなはまゆら\r\n"
    "s2いきしちにひみより\r\n"
    "s3うくすつぬふむわる\r\n"
    "s4えけせてねへめをれ\r\n"
    "s5おこそとのほもんろ\r\n");

TEST(UserLayoutText, ShowsTheLayoutRowByRowAndParsesItBack) {
    EXPECT_EQ(userLayoutToText(StandardLayoutText), kStandardText);
    EXPECT_EQ(userLayoutFromText(kStandardText), StandardLayoutText);

    const QString edited = QStringLiteral(
        "♪s1s2s3s4k1確あいうえお空かきくけこ戻さしすせそ漢たちつてと　なにぬねの"
        "　はひふへほ　まみむめもやゆよわをん終らりるれろ");
    EXPECT_EQ(userLayoutFromText(userLayoutToText(edited)), edited);
}

TEST(UserLayoutText, AShortLayoutShowsEmptyCells) {
    // Only the first column: every other cell of each row is empty.
    const QString text = userLayoutToText(QStringLiteral("♪s1s2s3s4s5"));
    EXPECT_EQ(text, QStringLiteral("♪\r\ns1\r\ns2\r\ns3\r\ns4\r\ns5\r\n"));
}

TEST(UserLayoutText, AHalfWidthLetterShiftsEveryLaterCellByOneByte) {
    QString shifted = kStandardText;
    shifted.insert(0, u'a');  // row 0 is now 21 bytes long
    const QString layout = userLayoutFromText(shifted);
    // Column 0: "a" with the lead byte of ♪ (undecodable alone, so "?"); then each
    // later row starts one byte early: the line feed of the row above (a blank in a
    // layout) and the "s" of its "s1".."s5".
    EXPECT_TRUE(layout.startsWith(QStringLiteral("a? s s s s s"))) << layout.left(12).toStdString();
    EXPECT_NE(layout, StandardLayoutText);
    // However shifted, the cells stay 60 two-byte cells: saved and read back they
    // are the same bytes, cell for cell.
    EXPECT_EQ(toShiftJis(layout).bytes.size(), 120);
    Settings s;
    s.UserLayout = layout;
    Settings back;
    ASSERT_TRUE(parseSettings(formatSettings(s), back).complete);
    EXPECT_EQ(toShiftJis(back.UserLayout).bytes, toShiftJis(layout).bytes);
}

TEST(UserLayoutText, QuotesLineBreaksAndCharactersWithoutAFormStayInTheirCells) {
    // Row 0 holds a half-width '"' and '!' in place of 戻, and 😀 (no Shift-JIS
    // form, two bytes as "？") in place of や: still ten two-byte cells.
    QString text = kStandardText;
    text.replace(QStringLiteral("戻"), QStringLiteral("\"!"));
    text.replace(QStringLiteral("や"), QStringLiteral("😀"));
    const QString layout = userLayoutFromText(text);
    const QByteArray b = toShiftJis(layout).bytes;
    ASSERT_EQ(b.size(), 120);
    EXPECT_EQ(fromShiftJis(b.mid(3 * 6 * 2, 2)), QStringLiteral("'!"));
    EXPECT_EQ(fromShiftJis(b.mid(8 * 6 * 2, 2)), QStringLiteral("？"));
    EXPECT_EQ(fromShiftJis(b.mid(9 * 6 * 2, 2)), QStringLiteral("終"));
    Settings s;
    s.UserLayout = s.ActiveLayout = layout;
    Settings back;
    ASSERT_TRUE(parseSettings(formatSettings(s), back).complete);
    EXPECT_EQ(back.ActiveLayout, layout);
    EXPECT_EQ(back.QuickKeywords, s.QuickKeywords);
}

}  // namespace
