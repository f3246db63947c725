// SPDX-License-Identifier: GPL-3.0-or-later
// The file of sentences said: any bytes load without harm within the bounds,
// and what was read saves and loads again to the same file.
#include "fuzz/FuzzCheck.h"
#include "prediction/LearnedSpeech.h"
#include "prediction/NextWords.h"

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LearnedSpeech l;
    const LearnedSpeech::ParseResult r = l.parse(fuzz::bytesOf(data, size));
    fuzz::expect(r.readLines >= 0 && r.unreadableLines >= 0, "line counts are not negative");
    fuzz::expect(l.pairCount() <= LearnedSpeech::kMaxPairs, "pairs stay within their bound");
    fuzz::expect(l.sentenceCount() <= LearnedSpeech::kMaxSentences, "sentences stay within their bound");

    const QByteArray saved = l.format();
    LearnedSpeech again;
    const LearnedSpeech::ParseResult r2 = again.parse(saved);
    fuzz::expect(!r2.damaged(), "a saved file reads cleanly");
    fuzz::expect(again.format() == saved, "a saved file loads to the same content");

    // Every word read can head a list, and the list holds only usable rows.
    for (const QString& w : LearnedSpeech::wordsOf(QString::fromUtf8(fuzz::bytesOf(data, size).left(200)))) {
        const auto list = buildNextWordList(again, GeneralModel(), {w});
        fuzz::expect(list.size() <= 1 + kNextWordCount + kRecalledSentenceCount, "a list is bounded");
    }
    return 0;
}
