// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/LearnedSpeech.h"
#include "core/Log.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vekora {

// kEnd is stored as the next word after a sentence's last word, so it marks where sentences end.
const QString LearnedSpeech::kEnd = QStringLiteral("♪");

namespace {

// parse() flags a first line that differs from this header, but it still reads the lines.
const QByteArray kHeader = QByteArrayLiteral("vekora-next\t1");
// Counts saturate here when merged, and parse() rejects any count above it.
constexpr std::int32_t kCountCeiling = 1000000000;

bool isBlank(QChar c) { return c.isSpace() || c == QChar(0x3000); }

// A word as the file and the lists take it: no blanks, no control characters, not too long.
bool usableWord(const QString& w) {
    // size() counts UTF-16 units, and the surrogate check below keeps words to single-unit
    // characters, so this bound counts characters.
    if (w.isEmpty() || w.size() > LearnedSpeech::kMaxWordChars) return false;
    // Tabs and newlines are blanks, so no word can break the tab-separated fields of the file.
    for (QChar c : w)
        if (isBlank(c) || c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter ||
            c.isSurrogate())
            return false;
    return true;
}

}  // namespace

QStringList LearnedSpeech::wordsOf(const QString& text) {
    QStringList out;
    QString word;
    for (QChar c : text) {
        if (isBlank(c)) {
            if (!word.isEmpty()) out << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) out << word;
    return out;
}

void LearnedSpeech::addPair(const QString& a, const QString& b, Use use) {
    // operator[] creates the follower map on the first use of a. pairCount_ counts followers
    // summed over all the words.
    auto& next = pairs_[a];
    auto it = next.find(b);
    if (it == next.end()) {
        next.insert(b, use);
        ++pairCount_;
        return;
    }
    // The sum is taken in 64 bits, then capped: 999999999 + 5 gives 1000000000.
    it->count = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(it->count) + use.count, kCountCeiling));
    it->stamp = std::max(it->stamp, use.stamp);
}

void LearnedSpeech::addSentence(const QString& joined, Use use) {
    // A sentence is keyed by its words joined with single spaces. Usable words hold no blanks, so
    // the key splits back into the same words.
    auto it = sentences_.find(joined);
    if (it == sentences_.end()) {
        sentences_.insert(joined, use);
        return;
    }
    it->count = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(it->count) + use.count, kCountCeiling));
    it->stamp = std::max(it->stamp, use.stamp);
}

void LearnedSpeech::learnSentence(const QStringList& said) {
    QStringList words;
    for (const QString& w : said)
        if (usableWord(w) && w != kEnd) words << w;
    // A text with pieces that are no words still teaches its other pairs, but is no sentence to offer.
    if (words.isEmpty()) return;
    // Every pair of one sentence shares a new serial number, which serves as its recency stamp.
    const Use one{1, ++serial_};
    // For example, ["I", "go", "home"] gives the pairs I→go, go→home and home→♪.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) addPair(words[i], words[i + 1], one);
    addPair(words.last(), kEnd, one);
    // The sentence is offered only when no word was dropped and it has between 2 and
    // kMaxSentenceWords words.
    if (words.size() >= 2 && words.size() == said.size() && words.size() <= kMaxSentenceWords)
        addSentence(words.join(u' '), one);
    bound();
}

void LearnedSpeech::bound() {
    // Trimmed to 90 % of a bound, so that the sort runs once in many sentences.
    if (pairCount_ > kMaxPairs) {
        struct Ref {
            QString a, b;
            Use use;
        };
        std::vector<Ref> all;
        all.reserve(static_cast<size_t>(pairCount_));
        for (auto it = pairs_.cbegin(); it != pairs_.cend(); ++it)
            for (auto jt = it->cbegin(); jt != it->cend(); ++jt) all.push_back({it.key(), jt.key(), *jt});
        std::sort(all.begin(), all.end(), [](const Ref& x, const Ref& y) { return better(x.use, y.use); });
        const size_t keep = static_cast<size_t>(kMaxPairs) * 9 / 10;
        for (size_t i = keep; i < all.size(); ++i) {
            auto it = pairs_.find(all[i].a);
            // Entries past keep are the ones that better() ranks last. An emptied follower map is
            // erased, so no word is kept without a next word.
            it->remove(all[i].b);
            if (it->isEmpty()) pairs_.erase(it);
        }
        // This equals keep here, because all holds pairCount_ entries, which is more than
        // kMaxPairs.
        pairCount_ = static_cast<int>(std::min(keep, all.size()));
    }
    // Sentences have no count of their own; the hash size serves.
    if (sentences_.size() > kMaxSentences) {
        std::vector<std::pair<QString, Use>> all;
        for (auto it = sentences_.cbegin(); it != sentences_.cend(); ++it) all.emplace_back(it.key(), *it);
        std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return better(x.second, y.second); });
        const size_t keep = static_cast<size_t>(kMaxSentences) * 9 / 10;
        for (size_t i = keep; i < all.size(); ++i) sentences_.remove(all[i].first);
    }
}

QStringList LearnedSpeech::nextWords(const QString& word, int max) const {
    const auto it = pairs_.constFind(word);
    if (it == pairs_.cend() || max <= 0) return {};
    std::vector<std::pair<QString, Use>> all;
    all.reserve(static_cast<size_t>(it->size()));
    for (auto jt = it->cbegin(); jt != it->cend(); ++jt) all.emplace_back(jt.key(), *jt);
    const size_t n = std::min(all.size(), static_cast<size_t>(max));
    // Only the first n are ordered: with 30 followers and max 5, just the five best get sorted.
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), all.end(),
                      [](const auto& x, const auto& y) { return better(x.second, y.second); });
    QStringList out;
    for (size_t i = 0; i < n; ++i) out << all[i].first;
    return out;
}

std::vector<QStringList> LearnedSpeech::sentencesStartingWith(const QStringList& words, int max) const {
    std::vector<QStringList> out;
    if (words.isEmpty() || max <= 0) return out;
    // The trailing space keeps "go" from matching "going home", and it leaves out a sentence that
    // equals the words with nothing after them.
    const QString prefix = words.join(u' ') + u' ';
    std::vector<std::pair<QString, Use>> found;
    for (auto it = sentences_.cbegin(); it != sentences_.cend(); ++it)
        if (it.key().startsWith(prefix)) found.emplace_back(it.key(), *it);
    const size_t n = std::min(found.size(), static_cast<size_t>(max));
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end(),
                      [](const auto& x, const auto& y) { return better(x.second, y.second); });
    for (size_t i = 0; i < n; ++i) out.push_back(found[i].first.split(u' '));
    return out;
}

void LearnedSpeech::forgetWord(const QString& word) {
    // The word goes three ways: the pairs that start with it, the pairs where it follows another
    // word, and every sentence that holds it.
    if (auto it = pairs_.find(word); it != pairs_.end()) {
        pairCount_ -= static_cast<int>(it->size());
        pairs_.erase(it);
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->remove(word)) --pairCount_;
        // Erasing returns the next iterator, so each entry is visited once even when its map
        // empties.
        it = it->isEmpty() ? pairs_.erase(it) : std::next(it);
    }
    for (auto it = sentences_.begin(); it != sentences_.end();)
        it = it.key().split(u' ').contains(word) ? sentences_.erase(it) : std::next(it);
}

void LearnedSpeech::forgetAll() {
    pairs_.clear();
    sentences_.clear();
    pairCount_ = 0;
}

// Lines: "s<TAB>serial", "p<TAB>count<TAB>stamp<TAB>word<TAB>next word",
// "t<TAB>count<TAB>stamp<TAB>word<TAB>word…" (a sentence), sorted so that the
// same memory always gives the same bytes.
QByteArray LearnedSpeech::format() const {
    QStringList lines;
    for (auto it = pairs_.cbegin(); it != pairs_.cend(); ++it)
        for (auto jt = it->cbegin(); jt != it->cend(); ++jt)
            lines << QStringLiteral("p\t%1\t%2\t%3\t%4").arg(jt->count).arg(jt->stamp).arg(it.key(), jt.key());
    for (auto it = sentences_.cbegin(); it != sentences_.cend(); ++it) {
        QString words = it.key();
        // Each sentence word becomes its own tab field; parse() joins f.mid(3) back with spaces.
        words.replace(u' ', u'\t');
        lines << QStringLiteral("t\t%1\t%2\t%3").arg(it->count).arg(it->stamp).arg(words);
    }
    // Sorting removes the effect of hash order. The s line is written ahead of the sorted lines.
    lines.sort();
    QByteArray out = kHeader + '\n';
    out += QStringLiteral("s\t%1\n").arg(serial_).toUtf8();
    for (const QString& l : lines) out += l.toUtf8() + '\n';
    return out;
}

LearnedSpeech::ParseResult LearnedSpeech::parse(const QByteArray& bytes) {
    // Lines merge through addPair and addSentence, so a repeated line adds its count. serial_
    // rises to the highest stamp, so sentences learned later get newer stamps than any loaded one.
    ParseResult r;
    const QList<QByteArray> lines = bytes.split('\n');
    r.headerMissing = lines.isEmpty() || lines.first().trimmed() != kHeader;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r')) raw.chop(1);
        // The header is skipped only as the first line; anywhere else it counts as unreadable.
        // Empty lines count as neither.
        if (raw.isEmpty() || (i == 0 && raw == kHeader)) continue;
        const QString line = QString::fromUtf8(raw);
        const QStringList f = line.split(u'\t');
        auto number = [](const QString& s, std::int64_t lo, std::int64_t hi) -> std::optional<std::int64_t> {
            bool ok = false;
            const qlonglong v = s.toLongLong(&ok);
            if (!ok || v < lo || v > hi) return std::nullopt;
            return v;
        };
        bool ok = false;
        if (f.size() == 2 && f[0] == u's') {
            if (auto v = number(f[1], 0, std::int64_t(1) << 50)) {
                serial_ = std::max(serial_, *v);
                ok = true;
            }
        } else if (f.size() >= 5 && (f[0] == u'p' || f[0] == u't')) {
            const auto count = number(f[1], 1, kCountCeiling);
            const auto stamp = number(f[2], 0, std::int64_t(1) << 50);
            const QStringList words = f.mid(3);
            bool wordsOk = count && stamp;
            for (qsizetype k = 0; wordsOk && k < words.size(); ++k)
                wordsOk = usableWord(words[k]) && (words[k] != kEnd || (f[0] == u'p' && k == 1));
            // A p line needs exactly two words, and its first may not be kEnd; anything else falls
            // through as unreadable.
            if (wordsOk && f[0] == u'p' && words.size() == 2 && words[0] != kEnd) {
                addPair(words[0], words[1], {static_cast<std::int32_t>(*count), *stamp});
                serial_ = std::max(serial_, *stamp);
                ok = true;
            } else if (wordsOk && f[0] == u't' && words.size() >= 2 && words.size() <= kMaxSentenceWords) {
                addSentence(words.join(u' '), {static_cast<std::int32_t>(*count), *stamp});
                serial_ = std::max(serial_, *stamp);
                ok = true;
            }
        }
        if (ok)
            ++r.readLines;
        else
            ++r.unreadableLines;
    }
    // A file that holds more than the bounds is trimmed the same way learning would trim it.
    bound();
    return r;
}

LearnedSpeechFile::LearnedSpeechFile(QString jisyoDir) : dir_(std::move(jisyoDir)) {}

QString LearnedSpeechFile::path() const { return dir_ + QStringLiteral("/next.txt"); }
QString LearnedSpeechFile::backupPath() const { return dir_ + QStringLiteral("/next-b.txt"); }
QString LearnedSpeechFile::damagedCopyPath() const { return dir_ + QStringLiteral("/next-damaged.txt"); }

void LearnedSpeechFile::load(LearnedSpeech& into) {
    // Memory starts empty, so a missing or unreadable file leaves nothing learned.
    into = LearnedSpeech();
    dirty_ = false;
    damaged_ = false;
    auto read = [&](const QString& file) -> std::optional<LearnedSpeech::ParseResult> {
        if (!QFileInfo::exists(file)) return std::nullopt;
        const std::optional<QByteArray> bytes = readWholeFile(file);
        if (!bytes) {
            qCWarning(lcDictionary, "%s cannot be read; the sentences said before are not offered", qPrintable(file));
            return LearnedSpeech::ParseResult{0, 1, true};
        }
        LearnedSpeech got;
        const LearnedSpeech::ParseResult r = got.parse(*bytes);
        // A parse replaces memory wholesale, so a later read of the backup replaces the main
        // file's lines instead of merging with them. A damaged file with no readable line leaves
        // memory as it was.
        if (r.readLines > 0 || !r.damaged()) into = got;
        return r;
    };
    std::optional<LearnedSpeech::ParseResult> main = read(path());
    if (main && main->damaged()) {
        qCWarning(lcDictionary, "%s is damaged: %d lines read, %d unreadable%s; it is kept as %s before it is saved again",
                  qPrintable(path()), main->readLines, main->unreadableLines,
                  main->headerMissing ? ", no header" : "", qPrintable(damagedCopyPath()));
        damaged_ = true;
    }
    // The backup is read only when the main file is missing or gave no readable line. An intact
    // but empty main file keeps memory empty.
    if (!main || main->readLines == 0) {
        if (main && main->damaged()) {
            // Nothing readable in the file: its backup holds the last good version.
            if (std::optional<LearnedSpeech::ParseResult> b = read(backupPath()); b && b->readLines > 0) dirty_ = true;
        } else if (!main) {
            read(backupPath());
        }
    }
}

std::optional<QString> LearnedSpeechFile::save(const LearnedSpeech& what) {
    // Nothing is written unless dirty_ is set.
    if (!dirty_) return std::nullopt;
    QDir().mkpath(dir_);
    if (damaged_) {
        // The damaged file holds lines that memory lacks: keep it whole, once.
        QString aside = damagedCopyPath();
        // The tries run next-damaged.txt, then next-damaged-2 up to -9. When all of these exist,
        // the save is refused.
        for (int n = 2; QFileInfo::exists(aside) && n <= 9; ++n)
            aside = dir_ + QStringLiteral("/next-damaged-%1.txt").arg(n);
        if (QFileInfo::exists(aside) || !copyFileAtomically(path(), aside))
            return QStringLiteral("%1 could not be set aside; it is not written over").arg(path());
        // The flag clears only after the copy succeeds, so a failed save tries to set the file
        // aside again next time.
        damaged_ = false;
    } else if (QFileInfo::exists(path())) {
        // The backup is taken from the current file before it is overwritten. When the backup
        // fails, the file stays as it was.
        if (!copyFileAtomically(path(), backupPath()))
            return QStringLiteral("no backup of %1 could be written; it is not written over").arg(path());
    }
    if (auto err = writeFileAtomically(path(), what.format())) return *err;
    // On a failed write dirty_ stays set, so a later save tries again.
    dirty_ = false;
    return std::nullopt;
}

}  // namespace vekora
