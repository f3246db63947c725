// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/Prediction.h"

#include <algorithm>
#include <cstring>

namespace vekora {

namespace {
// Put after each confirmed word in the modes that keep the confirmed text.
const QString kIdeographicSpace = QStringLiteral("\u3000");
}

Prediction::Prediction(Dictionary& dict, CandidateWindow& f2, const Settings& settings, TextState& text,
                       KeyOutput& keys)
    : dict_(dict), f2_(f2), settings_(settings), text_(text), keys_(keys) {}

// Kana already in the list count towards this limit; a setting of 0 adds no words at all.
int Prediction::limit() const { return std::clamp(settings_.CandidateLimit, 0, CandidateWindow::kListSize); }

// Entries are 1-based; an empty prefix matches every word, and the first character is compared on
// its own as a cheap early reject.
bool Prediction::matches(int entry, int prefix) const {
    // Exact code-unit comparison of the prefix; runs for every entry on every kana pick.
    const QString& w = dict_.DictWords[static_cast<size_t>(entry)];
    const QString& p = PrefixList[static_cast<size_t>(prefix)];
    const qsizetype n = p.size();
    if (w.size() < n) return false;
    if (n == 0) return true;
    return w.constData()[0] == p.constData()[0] &&
           std::memcmp(w.constData(), p.constData(), static_cast<size_t>(n) * sizeof(QChar)) == 0;
}

// Words go after the kana already in the list; with 3 kana, entry 57 goes to CandidateList[3], the
// count becomes 4, and CandidateEntry[4] = 57.
void Prediction::add(int entry) {
    if (f2_.p変換項目数 >= limit()) return;
    f2_.CandidateList[static_cast<size_t>(f2_.p変換項目数)] = dict_.DictWords[static_cast<size_t>(entry)];
    ++f2_.p変換項目数;
    CandidateEntry[static_cast<size_t>(f2_.p変換項目数)] = entry;
}

// chosen is 0-based, so its entry sits at chosen + 1; a kana leaves 0 there and counts nothing.
bool Prediction::finish(int& index) {
    int chosen = 0;
    if (!f2_.変換選択(chosen)) return false;
    index = chosen;
    const int entry = CandidateEntry[static_cast<size_t>(chosen + 1)];
    if (entry > 0) dict_.CountUse(entry);
    return true;
}

// All words for the first kana come before any for the second; within a kana, entries go in
// dictionary order, which puts system entries first.
void Prediction::addSystemFirst() {
    CandidateEntry.fill(0);
    for (int k = 0; k < PrefixCount; ++k)
        for (int e = 1; e <= dict_.DictEntryCount && f2_.p変換項目数 < limit(); ++e)
            if (matches(e, k)) add(e);
}

// For each kana the user entries, which follow SystemEntryCount, are searched before the system
// ones.
void Prediction::addUserFirst() {
    CandidateEntry.fill(0);
    for (int k = 0; k < PrefixCount; ++k) {
        for (int e = dict_.SystemEntryCount + 1; e <= dict_.DictEntryCount && f2_.p変換項目数 < limit(); ++e)
            if (matches(e, k)) add(e);
        for (int e = 1; e <= dict_.SystemEntryCount && f2_.p変換項目数 < limit(); ++e)
            if (matches(e, k)) add(e);
    }
}

// Both ranges are walked together like a merge, each step taking the entry with the higher count;
// every entry is taken once and checked against every prefix.
void Prediction::addByFrequency() {
    CandidateEntry.fill(0);
    int s = 1;
    int u = dict_.SystemEntryCount + 1;
    const int sysEnd = dict_.SystemEntryCount;
    const int end = dict_.DictEntryCount;
    // The walk stops when the list is full or both ranges are used up.
    while (f2_.p変換項目数 < limit() && !(s > sysEnd && u > end)) {
        int e;
        if (s > sysEnd) e = u++;
        else if (u > end) e = s++;
        else if (dict_.DictCounts[static_cast<size_t>(s)] > dict_.DictCounts[static_cast<size_t>(u)]) e = s++;
        else e = u++;  // a tie goes to the user's word
        for (int k = 0; k < PrefixCount; ++k)
            if (matches(e, k)) add(e);
    }
}

bool Prediction::SearchSystemFirst(int& index) {
    addSystemFirst();
    return finish(index);
}

bool Prediction::SearchUserFirst(int& index) {
    addUserFirst();
    return finish(index);
}

bool Prediction::SearchByFrequency(int& index) {
    addByFrequency();
    return finish(index);
}

void Prediction::AddDictionaryWords() {
    // Fills the list as the matching search does but runs no chooser; CandidateEntry is still
    // reset and filled.
    switch (settings_.DictionaryPriority) {
    case dictionaryPriority::SystemFirst: addSystemFirst(); break;
    case dictionaryPriority::UserFirst: addUserFirst(); break;
    default: addByFrequency(); break;
    }
}

void Prediction::入力処理1b(const QStringList& offered) {
    // Offered kana beyond the list size are dropped.
    const int n = static_cast<int>(std::min<qsizetype>(offered.size(), CandidateWindow::kListSize));
    for (int k = 0; k < n; ++k) f2_.CandidateList[static_cast<size_t>(k)] = offered[k];
    f2_.p変換項目数 = n;
    入力処理1b();
}

// Each offered kana becomes the prefix pending text plus kana: with "か" pending and kana "き", "く",
// words starting with "かき" or "かく" follow the kana.
void Prediction::入力処理1b() {
    confirmedWord_.clear();
    const int n = std::clamp(f2_.p変換項目数, 0, CandidateWindow::kListSize);
    for (int k = 0; k < n; ++k)
        PrefixList[static_cast<size_t>(k)] = text_.入力文章 + f2_.CandidateList[static_cast<size_t>(k)];
    PrefixCount = n;

    int i = 0;
    bool chosen;
    switch (settings_.DictionaryPriority) {
    case dictionaryPriority::SystemFirst: chosen = SearchSystemFirst(i); break;
    case dictionaryPriority::UserFirst: chosen = SearchUserFirst(i); break;
    default: chosen = SearchByFrequency(i); break;  // a hand-edited value outside 0..2 counts as 0
    }
    // Without a choice (the screen is closing) nothing is applied.
    if (!chosen) return;
    // i indexes the whole list, so it may name a kana or a word.
    applyChoice(f2_.CandidateList[static_cast<size_t>(i)]);
}

// Length counts UTF-16 units, so a one-kana word chosen here is applied as a kana.
void Prediction::applyChoice(const QString& c) {
    if (c.size() == 1)
        applyKana(c);
    else
        applyWord(c);
}

void Prediction::applyKana(const QString& c) {
    text_.入力文章 += c;
    // The keyboard mode types each kana the moment it is chosen and keeps no confirmed text.
    if (settings_.VoiceOutput == voiceOutput::KeyBord) {
        keys_.キーボードイベント(c);
        text_.確定文章.clear();
    }
}

// With "かき" pending in the keyboard mode, the word "かきごおり" types only "ごおり".
void Prediction::applyWord(const QString& c) {
    switch (settings_.VoiceOutput) {
    // The word and its space are sent with any confirmed text, which is then cleared.
    case voiceOutput::SendKey:
        text_.確定文章 += c + kIdeographicSpace;
        text_.入力文章.clear();
        keys_.SendKeysText(text_.確定文章);
        text_.確定文章.clear();
        break;
    case voiceOutput::KeyBord:
        // Every pending kana was typed as it was chosen: type only the rest of the word.
        for (qsizetype p = text_.入力文章.size(); p < c.size(); ++p) keys_.キーボードイベント(QString(c[p]));
        text_.入力文章.clear();
        text_.確定文章.clear();
        break;
    default:
        text_.確定文章 += c + kIdeographicSpace;
        text_.入力文章.clear();
        break;
    }
    // Set in every mode, so a caller can read which word this step confirmed.
    confirmedWord_ = c;
}

}  // namespace vekora
