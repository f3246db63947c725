// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/NextWords.h"

#include "core/AtomicFile.h"
#include "core/Modes.h"

namespace vekora {

// The row that ends the list; run() recognises it by its Kind, not by this text, and it is only
// ever the first row of a non-empty list.
const QString kCloseText = QStringLiteral("閉じる");

namespace {
// Joins the words of a recalled sentence for its row, the same separator Prediction puts after
// each confirmed word.
const QString kIdeographicSpace = QStringLiteral("\u3000");
}

// The model is cleared before reading, so a file that cannot be read leaves it empty and gives
// false; a readable file gives true even when every line is skipped.
bool GeneralModel::load(const QString& path) {
    next_.clear();
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes) return false;
    parse(*bytes);
    return true;
}

void GeneralModel::parse(const QByteArray& bytes) {
    next_.clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // A last line without a newline is still read; start then passes the end and the loop
        // stops.
        if (end < 0) end = bytes.size();
        const QStringList f = QString::fromUtf8(bytes.constData() + start, end - start).split(u'\t');
        start = end + 1;
        // A line with no tab, an empty word, the end mark as a word, or a word already read is
        // skipped, so the first line for a word wins.
        if (f.size() < 2 || f[0].isEmpty() || f[0] == LearnedSpeech::kEnd || next_.contains(f[0])) continue;
        QStringList next;
        // Empty, too long or repeated next words are dropped and at most kMaxNext are kept, in
        // file order: "a\tb\t\tb\tc" stores "b\tc" for "a".
        for (qsizetype i = 1; i < f.size() && next.size() < kMaxNext; ++i)
            if (!f[i].isEmpty() && f[i].size() <= LearnedSpeech::kMaxWordChars && !next.contains(f[i])) next << f[i];
        if (!next.isEmpty()) next_.insert(f[0], next.join(u'\t'));
    }
}

// The stored string is split again on each call; max caps the result, and zero or less gives
// nothing.
QStringList GeneralModel::next(const QString& word, int max) const {
    const auto it = next_.constFind(word);
    if (it == next_.cend() || max <= 0) return {};
    return it->split(u'\t').mid(0, max);
}

// The user's next words come first, then the general model's fill up to kNextWordCount without
// repeats: learned [x, y] and general [y, z, ♪] give [x, y, z, ♪].
std::vector<NextWordItem> buildNextWordList(const LearnedSpeech& learned, const GeneralModel& general,
                                            const QStringList& wordsSoFar) {
    std::vector<NextWordItem> out;
    if (wordsSoFar.isEmpty()) return out;
    const QString& last = wordsSoFar.last();

    QStringList words = learned.nextWords(last, kNextWordCount);
    for (const QString& w : general.next(last, GeneralModel::kMaxNext)) {
        if (words.size() >= kNextWordCount) break;
        if (!words.contains(w)) words << w;
    }

    std::vector<NextWordItem> sentences;
    // Each skipped sentence leaves one distinct word already in the list, so at most
    // kNextWordCount are skipped; asking for that many more still leaves room for two.
    for (const QStringList& s : learned.sentencesStartingWith(wordsSoFar, kRecalledSentenceCount + kNextWordCount)) {
        if (static_cast<int>(sentences.size()) >= kRecalledSentenceCount) break;
        // Every sentence returned goes beyond the words so far, so rest is never empty.
        const QStringList rest = s.mid(wordsSoFar.size());
        // One word left is the same pick as that next word.
        if (rest.size() == 1 && words.contains(rest.first())) continue;
        sentences.push_back({NextWordItem::Kind::Sentence, rest.join(kIdeographicSpace), rest});
    }
    // No Close row is shown either, and run() then ends with NoList.
    if (words.isEmpty() && sentences.empty()) return out;

    // The order is Close, the first word, the sentences, then the other words: words [x, ♪] with
    // one sentence give 閉じる, x, the sentence, ♪.
    out.push_back({NextWordItem::Kind::Close, kCloseText, {}});
    // The end mark becomes an End row with no words, so picking it appends nothing.
    auto addWord = [&out](const QString& w) {
        if (w == LearnedSpeech::kEnd)
            out.push_back({NextWordItem::Kind::End, w, {}});
        else
            out.push_back({NextWordItem::Kind::Word, w, {w}});
    };
    // The remembered sentences stand right after the first next word.
    if (!words.isEmpty()) addWord(words.first());
    for (NextWordItem& s : sentences) out.push_back(std::move(s));
    for (qsizetype i = 1; i < words.size(); ++i) addWord(words[i]);
    return out;
}

NextWordStep::NextWordStep(const Settings& settings, TextState& text, CandidateWindow& f2, Prediction& prediction,
                           Dictionary& dict, LearnedSpeech& learned, const GeneralModel& general)
    : settings_(settings), text_(text), f2_(f2), prediction_(prediction), dict_(dict), learned_(learned),
      general_(general) {}

// In the other modes the confirmed text already holds each confirmed word, so it is split again
// each time.
QStringList NextWordStep::wordsSoFar() const {
    if (isKeyboardMode(settings_.VoiceOutput)) return sentWords_;
    return LearnedSpeech::wordsOf(text_.確定文章);
}

// Only the keyboard modes record the word, because their text is sent away and cleared.
void NextWordStep::wordConfirmed(const QString& word) {
    if (isKeyboardMode(settings_.VoiceOutput) && !word.isEmpty()) sentWords_ << word;
}

// The record is cleared even when nothing is learned; an empty sentence gives false.
bool NextWordStep::sentenceSaid() {
    const QStringList words = wordsSoFar();
    sentWords_.clear();
    if (words.isEmpty()) return false;
    learned_.learnSentence(words);
    return true;
}

// The word is confirmed first, then counted once, against the first dictionary entry that equals
// it; a word only the general model knows counts nothing.
void NextWordStep::apply(const QString& word) {
    prediction_.applyWord(word);
    wordConfirmed(word);
    // A predicted word counts its use as a picked dictionary word does.
    for (int e = 1; e <= dict_.DictEntryCount; ++e)
        if (dict_.DictWords[static_cast<size_t>(e)] == word) {
            dict_.CountUse(e);
            break;
        }
}

// Each word or sentence picked is applied and the list is rebuilt from the longer text, so the
// loop ends only on Close, ♪, no choice, or nothing more predicted.
NextWordStep::Outcome NextWordStep::run() {
    if (!enabled()) return Outcome::NoList;
    for (;;) {
        const std::vector<NextWordItem> list = buildNextWordList(learned_, general_, wordsSoFar());
        if (list.empty()) return Outcome::NoList;
        QStringList texts;
        for (const NextWordItem& item : list) texts << item.text;
        // listsShown_ counts every list offered; listsUsed_ counts picks other than Close, ♪
        // included.
        ++listsShown_;
        const std::optional<int> picked = f2_.choose(texts);
        // An index outside the list is treated like closing without a choice.
        if (!picked || *picked < 0 || *picked >= static_cast<int>(list.size())) return Outcome::NoChoice;
        const NextWordItem& item = list[static_cast<size_t>(*picked)];
        if (item.kind == NextWordItem::Kind::Close) return Outcome::Closed;
        ++listsUsed_;
        if (item.kind == NextWordItem::Kind::End) return Outcome::Speak;
        // A sentence appends its remaining words one by one, each confirmed and counted like a
        // single pick.
        for (const QString& w : item.words) apply(w);
    }
}

}  // namespace vekora
