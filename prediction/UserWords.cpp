// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/UserWords.h"

#include "core/ShiftJis.h"

#include <QHash>
#include <algorithm>

namespace vekora {

namespace {

// Accepts the hiragana block from ぁ to ゖ, the two iteration marks and the long-vowel mark.
bool isHiragana(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E || u == 0x30FC;  // ー
}

}  // namespace

// The dictionary and the learning file are both built from the same directory.
UserWords::UserWords(QString jisyoDir) : dict_(jisyoDir), learnedFile_(jisyoDir) {}

// Flags and the carer's additions are reset, so nothing is dirty right after a load.
void UserWords::load() {
    dict_.LoadDictionary();
    learnedFile_.load(learned_);
    changed_ = dictChanged_ = false;
    added_.clear();
}

// Counts come from the user range only; the order list is walked backwards to put the newest
// first, and a word with no user entry shows 0.
std::vector<UserWords::Entry> UserWords::list(const QString& start) const {
    QHash<QString, int> counts;
    for (int e = dict_.SystemEntryCount + 1; e <= dict_.DictEntryCount; ++e)
        counts.insert(dict_.DictWords[static_cast<size_t>(e)], dict_.DictCounts[static_cast<size_t>(e)]);
    const QStringList order = dict_.userWordsOldestFirst();
    std::vector<Entry> out;
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (it->startsWith(start)) out.push_back({*it, counts.value(*it), added_.contains(*it)});
    return out;
}

// The learning file is marked too, so save() rewrites both the dictionary and what was said.
bool UserWords::remove(const QString& word) {
    if (!dict_.RemoveUserWord(word)) return false;
    added_.removeAll(word);
    learned_.forgetWord(word);
    learnedFile_.changed();
    changed_ = dictChanged_ = true;
    return true;
}

// The dictionary is untouched; only the learning file will be written.
void UserWords::forgetSentences() {
    learned_.forgetAll();
    learnedFile_.changed();
    changed_ = true;
}

// The rules are checked in turn and the first failure's text is returned; both the ASCII and the
// full-width colon are refused.
std::optional<QString> UserWords::problemWith(const QString& word) {
    if (word.isEmpty()) return QStringLiteral("単語を入力してください。");
    if (word.contains(u':') || word.contains(u'：')) return QStringLiteral("「:」は使えません。");
    if (!std::all_of(word.begin(), word.end(), isHiragana)) return QStringLiteral("ひらがなで入力してください。");
    if (toShiftJis(word).lossy) return QStringLiteral("Shift-JIS で書けない文字があります。");
    // The board learns words of two kana or more; one kana is offered anyway.
    if (Dictionary::characters(word) < 2) return QStringLiteral("2文字以上の単語を入力してください。");
    return std::nullopt;
}

// After the shared rules come the length bound, a duplicate check over system and user entries
// alike, and the capacity check.
std::optional<QString> UserWords::add(const QString& word) {
    if (auto problem = problemWith(word)) return problem;
    if (Dictionary::characters(word) > dict_.LongestWord())
        return QStringLiteral("%1文字までの単語を登録できます。").arg(dict_.LongestWord());
    for (int e = 1; e <= dict_.DictEntryCount; ++e)
        if (dict_.DictWords[static_cast<size_t>(e)] == word) return QStringLiteral("「%1」はもう辞書にあります。").arg(word);
    if (dict_.DictEntryCount >= Dictionary::kCapacity) return QStringLiteral("辞書がいっぱいです。");
    dict_.LearnWord(word);
    added_ << word;
    changed_ = dictChanged_ = true;
    return std::nullopt;
}

// The learning file is written first; on any error the flags stay set, so a later save tries
// again.
std::optional<QString> UserWords::save() {
    if (!changed_) return std::nullopt;
    if (learnedFile_.dirty()) {
        if (auto err = learnedFile_.save(learned_)) return err;
    }
    if (dictChanged_) {
        // A user file that did not read cleanly is never written over, and the change stays
        // pending.
        if (!dict_.userFileComplete())
            return QStringLiteral("%1 did not read cleanly and is not rewritten").arg(dict_.userPath());
        if (auto err = dict_.SaveDictionary()) return err;
    }
    changed_ = dictChanged_ = false;
    return std::nullopt;
}

}  // namespace vekora
