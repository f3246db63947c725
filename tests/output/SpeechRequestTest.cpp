// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/SpeechRequest.h"

#include "tests/fakes/QtPrinters.h"

#include <gtest/gtest.h>

namespace vekora {
namespace {

using Kind = ClipboardRequest::Kind;

// One clipboard string with the kind, spoken text and leftover rest that parsing must produce;
// name labels the instance.
struct ParseCase {
    const char* name;
    QString clip;
    Kind kind;
    QString text;
    QString rest;
};
// Prints only the case name in failure messages and in the generated test names.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseRequest : public ::testing::TestWithParam<ParseCase> {};

// The layout is @n@, then n UTF-16 units of text, then one @, then the rest. For "@3@a@b@rest",
// the count 3 takes "a@b", skips the next @, and leaves "rest".
TEST_P(ParseRequest, SplitsTextAndRestByCounting) {
    const ParseCase& c = GetParam();
    const ClipboardRequest r = parseClipboardRequest(c.clip);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.rest, c.rest);
}

// When the count runs past the end, the text takes what is left and rest is empty. A length field
// that is not all digits yields None.
INSTANTIATE_TEST_SUITE_P(
    Channel, ParseRequest,
    ::testing::Values(
        ParseCase{"Plain", u"@5@こんにちわ@abc"_qs, Kind::Speak, u"こんにちわ"_qs, u"abc"_qs},
        ParseCase{"AtInsideText", u"@3@a@b@rest"_qs, Kind::Speak, u"a@b"_qs, u"rest"_qs},
        ParseCase{"EmptyRest", u"@1@あ@"_qs, Kind::Speak, u"あ"_qs, u""_qs},
        ParseCase{"End", u"@end@abc"_qs, Kind::End, u""_qs, u"abc"_qs},
        ParseCase{"EndEmptyRest", u"@end@"_qs, Kind::End, u""_qs, u""_qs},
        // The newest request is in front; the older one is the rest, read at the next poll.
        ParseCase{"NestedOuter", u"@2@かき@@3@あいう@old"_qs, Kind::Speak, u"かき"_qs, u"@3@あいう@old"_qs},
        ParseCase{"NestedInner", u"@3@あいう@old"_qs, Kind::Speak, u"あいう"_qs, u"old"_qs},
        ParseCase{"EndInFrontOfUnread", u"@end@@1@あ@x"_qs, Kind::End, u""_qs, u"@1@あ@x"_qs},
        ParseCase{"NoRequest", u"hello"_qs, Kind::None, u""_qs, u""_qs},
        ParseCase{"EmptyClipboard", u""_qs, Kind::None, u""_qs, u""_qs},
        // Text that only begins with "@" is the user's: no request, left alone.
        ParseCase{"NoSecondAt", u"@foo"_qs, Kind::None, u""_qs, u""_qs},
        ParseCase{"Mention", u"@tanaka ありがとう"_qs, Kind::None, u""_qs, u""_qs},
        ParseCase{"NumberThenWords", u"@12 people"_qs, Kind::None, u""_qs, u""_qs},
        ParseCase{"EmptyLengthField", u"@@x@y"_qs, Kind::None, u""_qs, u""_qs},
        ParseCase{"NonNumericLength", u"@x@abc@rest"_qs, Kind::None, u""_qs, u""_qs},
        ParseCase{"DigitsThenMore", u"@2x@ab@r"_qs, Kind::None, u""_qs, u""_qs},
        ParseCase{"TextShorterThanCount", u"@9@ab"_qs, Kind::Speak, u"ab"_qs, u""_qs},
        ParseCase{"HugeCountDoesNotOverflow", u"@99999999999999999999999@ab@c"_qs, Kind::Speak, u"ab@c"_qs, u""_qs},
        // n counts UTF-16 units: a character outside the BMP is two of them.
        ParseCase{"Utf16Units", u"@3@😀a@r"_qs, Kind::Speak, u"😀a"_qs, u"r"_qs}),
    [](const auto& info) { return std::string(info.param.name); });

// makeSpeakRequest counts the text in UTF-16 units, so parsing it back returns the same text even
// when that text holds @, "end@" or pairs outside the BMP.
TEST(SpeakRequest, WritesLengthInUtf16UnitsAndRoundTrips) {
    EXPECT_EQ(makeSpeakRequest(u"こんにちわ"_qs, u"abc"_qs), u"@5@こんにちわ@abc"_qs);
    EXPECT_EQ(makeEndRequest(u"abc"_qs), u"@end@abc"_qs);
    // For example, "" becomes "@0@@@old@", which parses to empty text and rest "@old@". "😀🎌" is
    // written with the count 4.
    for (const QString& text : {u"@@@"_qs, u""_qs, u"a@3@b@"_qs, u"😀🎌"_qs, u"end@"_qs}) {
        const ClipboardRequest r = parseClipboardRequest(makeSpeakRequest(text, u"@old@"_qs));
        EXPECT_EQ(r.kind, Kind::Speak) << text.toStdString();
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(r.rest, u"@old@"_qs);
    }
}

}  // namespace
}  // namespace vekora
