// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/RudoraServer.h"

#include "output/SpeechRequest.h"

#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/QtPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vekora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each text sounds for 100 ms per character of virtual time.
class TimedSpeaker : public Speaker {
public:
    explicit TimedSpeaker(Runtime& rt) : rt_(rt) {}
    QStringList spoken;
    std::vector<std::int64_t> at;
    void speak(const QString& text) override {
        spoken << text;
        at.push_back(rt_.nowMs());
        until_ = rt_.nowMs() + 100 * text.size();
    }
    bool busy() override { return rt_.nowMs() < until_; }

private:
    Runtime& rt_;
    std::int64_t until_ = 0;
};

struct PollCase {
    const char* name;
    QString clip;
    QStringList spoken;
    QString after;
    bool goesOn;
    bool written;
};
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class RudoraPoll : public ::testing::TestWithParam<PollCase> {};

TEST_P(RudoraPoll, HandlesOneRequest) {
    const PollCase& c = GetParam();
    VirtualRuntime rt;
    test::MemoryClipboard clip;
    clip.content = c.clip;
    TimedSpeaker speaker(rt);
    RudoraServer server(rt, clip, speaker);
    EXPECT_EQ(server.poll(), c.goesOn);
    EXPECT_EQ(speaker.spoken, c.spoken);
    EXPECT_EQ(clip.content, c.after);
    EXPECT_EQ(clip.writes.size(), c.written ? 1 : 0);  // text that is no request is left alone
}

INSTANTIATE_TEST_SUITE_P(
    Channel, RudoraPoll,
    ::testing::Values(PollCase{"Speak", u"@5@こんにちわ@abc"_qs, {u"こんにちわ"_qs}, u"abc"_qs, true, true},
                      PollCase{"AtInsideText", u"@3@a@b@rest"_qs, {u"a@b"_qs}, u"rest"_qs, true, true},
                      PollCase{"EmptyRest", u"@1@あ@"_qs, {u"あ"_qs}, u""_qs, true, true},
                      PollCase{"End", u"@end@abc"_qs, {}, u"abc"_qs, false, true},
                      PollCase{"NoRequest", u"hello"_qs, {}, u"hello"_qs, true, false},
                      PollCase{"Empty", u""_qs, {}, u""_qs, true, false},
                      // The user's own text that begins with "@" is no request: left alone.
                      PollCase{"AtFoo", u"@foo"_qs, {}, u"@foo"_qs, true, false},
                      PollCase{"Mention", u"@tanaka ありがとう"_qs, {}, u"@tanaka ありがとう"_qs, true, false},
                      // Control characters never reach the speech or the printed line.
                      PollCase{"ControlCharacters", makeSpeakRequest(u"あ\nspeak:\x1b[2Jい\x7f"_qs, u"r"_qs), {u"あ speak:[2Jい"_qs}, u"r"_qs, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A huge request is cut, and requests written faster than they are said wait
// in a bounded queue: memory and the voice's time stay bounded.
// Started by a board, which ends it through their link: an end request on the
// clipboard comes from some other program, and is left alone like any text.
TEST(RudoraServer, LinkedToABoardItIgnoresEndRequestsFromElsewhere) {
    VirtualRuntime rt;
    test::MemoryClipboard clip;
    TimedSpeaker speaker(rt);
    RudoraServer server(rt, clip, speaker);
    server.setLinkedToBoard(true);
    clip.content = u"@end@abc"_qs;
    EXPECT_TRUE(server.poll());
    EXPECT_EQ(clip.content, u"@end@abc"_qs);
    EXPECT_TRUE(clip.writes.isEmpty());
    clip.content = makeSpeakRequest(u"あ"_qs, u"@end@abc"_qs);
    EXPECT_TRUE(server.poll());
    EXPECT_THAT(speaker.spoken, ElementsAre(u"あ"_qs));
    EXPECT_TRUE(server.poll());  // the end request put back stays
    EXPECT_EQ(clip.content, u"@end@abc"_qs);
}

TEST(RudoraServer, RequestsAreCutAndTheQueueIsBounded) {
    VirtualRuntime rt;
    test::MemoryClipboard clip;
    TimedSpeaker speaker(rt);
    RudoraServer server(rt, clip, speaker);
    const QString huge(1'000'000, u'あ');
    clip.content = makeSpeakRequest(huge, u"x"_qs);
    EXPECT_TRUE(server.poll());
    ASSERT_EQ(speaker.spoken.size(), 1);
    EXPECT_EQ(speaker.spoken[0].size(), RudoraServer::kMaxTextLength);
    EXPECT_EQ(clip.content, u"x"_qs);
    for (int i = 0; i < 3 * RudoraServer::kMaxPending; ++i) {
        clip.content = makeSpeakRequest(QString::number(i), u"x"_qs);
        EXPECT_TRUE(server.poll());
    }
    ASSERT_EQ(server.pending().size(), RudoraServer::kMaxPending);
    EXPECT_EQ(server.pending().back(), QString::number(3 * RudoraServer::kMaxPending - 1));  // the newest stays
}

TEST(RudoraServer, NestedRequestsAreSpokenNewestFirstOnePerPoll) {
    VirtualRuntime rt;
    test::MemoryClipboard clip;
    TimedSpeaker speaker(rt);
    RudoraServer server(rt, clip, speaker);
    QStringList seen;  // the clipboard just before each poll
    clip.content = u"@2@かき@@3@あいう@old"_qs;
    rt.at(1200, [&] { clip.content = u"@end@"_qs + clip.content; });
    server.run();
    EXPECT_THAT(speaker.spoken, ElementsAre(u"かき"_qs, u"あいう"_qs));
    EXPECT_THAT(speaker.at, ElementsAre(500, 1000));
    EXPECT_THAT(clip.writes, ElementsAre(u"@3@あいう@old"_qs, u"old"_qs, u"old"_qs));
    // It ended at the third poll, after the last text had been said.
    EXPECT_EQ(rt.nowMs() >= 1300, true);
}

TEST(RudoraServer, ARequestReadWhileSpeakingWaitsInsteadOfCuttingIn) {
    VirtualRuntime rt;
    test::MemoryClipboard clip;
    TimedSpeaker speaker(rt);
    RudoraServer server(rt, clip, speaker);
    clip.content = u"@10@あいうえおかきくけこ@x"_qs;  // sounds for 1 s
    rt.at(700, [&] { clip.content = u"@1@さ@"_qs + clip.content; });
    rt.at(1700, [&] { clip.content = u"@end@"_qs + clip.content; });
    server.run();
    ASSERT_THAT(speaker.spoken, ElementsAre(u"あいうえおかきくけこ"_qs, u"さ"_qs));
    EXPECT_EQ(speaker.at[0], 500);
    EXPECT_GE(speaker.at[1], 1500);  // the first text had finished
    EXPECT_LT(speaker.at[1], 1600);
    EXPECT_EQ(clip.content, u"x"_qs);  // restored at once, not after the speech
}

TEST(RudoraServer, EndRequestInFrontOfAnUnreadOneLeavesItAsPlainText) {
    VirtualRuntime rt;
    test::MemoryClipboard clip;
    TimedSpeaker speaker(rt);
    RudoraServer server(rt, clip, speaker);
    clip.content = u"hello"_qs;
    rt.at(1100, [&] { clip.content = u"@end@@1@あ@hello"_qs; });
    server.run();
    EXPECT_THAT(speaker.spoken, IsEmpty());
    EXPECT_EQ(clip.content, u"@1@あ@hello"_qs);
    EXPECT_EQ(rt.nowMs(), 1500);
}

TEST(RudoraServer, WhenTheBoardIsGoneItSaysWhatItTookAndReadsNothingMore) {
    VirtualRuntime rt;
    test::MemoryClipboard clip;
    TimedSpeaker speaker(rt);
    RudoraServer server(rt, clip, speaker);
    clip.content = u"@10@あいうえおかきくけこ@x"_qs;              // taken at 500, sounds until 1500
    rt.at(700, [&] { clip.content = u"@2@さし@"_qs + clip.content; });  // taken at 1000, waits
    rt.at(1100, [&] { server.boardGone(); });
    // What the user copies now is theirs, even when it begins with "@".
    rt.at(1200, [&] { clip.content = u"@tanaka 明日の件"_qs; });
    server.run();
    EXPECT_THAT(speaker.spoken, ElementsAre(u"あいうえおかきくけこ"_qs, u"さし"_qs));
    EXPECT_EQ(clip.content, u"@tanaka 明日の件"_qs);
    // It ended once the last text taken had been said.
    EXPECT_GE(rt.nowMs(), 1700);
    EXPECT_LT(rt.nowMs(), 1700 + RudoraServer::kSpeechCheckMs + 1);
}

TEST(RudoraServer, SpeakOnceReturnsWhenTheSpeechHasEnded) {
    VirtualRuntime rt;
    TimedSpeaker speaker(rt);
    speakOnce(rt, speaker, u"こんにちは"_qs);
    EXPECT_THAT(speaker.spoken, ElementsAre(u"こんにちは"_qs));
    EXPECT_GE(rt.nowMs(), 500);
    EXPECT_LT(rt.nowMs(), 500 + RudoraServer::kSpeechCheckMs + 1);
}

}  // namespace
}  // namespace vekora
