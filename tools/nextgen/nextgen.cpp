// SPDX-License-Identifier: GPL-3.0-or-later
// nextgen: the general word-pair model <app>/jisyo/next-general.txt, built from
// the word-pair language model of Debian's libkkc-data (GPL-3+).
//
// The model's files (folder sorted3): data.1gram.index, a marisa trie whose
// keys are "reading/written form" (and "<s>", "</s>"), its key ids indexing
// data.1gram (6 bytes a word: u16 cost, u16 back-off, u16) and data.2gram
// (12 bytes a pair: u32 word id, u32 previous word id, u16 cost, u16
// back-off), all little-endian. A cost c stands for log10 p = -8 c / 65535.
//
// Kept: pairs whose readings the board types (hiragana, ー), merged by reading;
// both words must be words of the system dictionary (or particles), so that
// the list offers the board's own words. The end of a sentence becomes ♪.
// A whole form of a verb or adjective is followed first by what its grammar
// calls for (formNext); any other word by the particles before the pieces of
// written compounds, the common particles filling the room the model leaves.
// Output: one line per word of the dictionary, its best next words by
// p(previous) p(next | previous), tab-separated.
#include "prediction/Dictionary.h"
#include "prediction/LearnedSpeech.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <marisa.h>
#include <optional>
#include <vector>

using namespace vekora;

namespace {

constexpr int kNextKept = 6;
// The one-kana words worth offering; other single kana in the model are pieces of longer words.
const QString kParticles = QStringLiteral("はがをにでとのもへやかねよわ");

bool typable(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!((c.unicode() >= 0x3041 && c.unicode() <= 0x3093) || c.unicode() == 0x30FC)) return false;
    return true;
}

std::optional<QByteArray> readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

double logProb(std::uint16_t cost) { return -8.0 * cost / 65535.0; }

// The model comes from written text cut into short units: 食べ|まし|た. The
// board's words are whole forms (たべました, かいて, いたい), which the model
// barely knows, and talk ends them differently. What follows such a form is
// a matter of grammar: a sentence end or a sentence-final particle after a
// polite or past form, ください after a て-form, です after an adjective. A
// form is told by its ending; a て, た or adjective form only when the
// dictionary also holds its sibling form (かいて with かいた, さむい with
// さむかった), so that nouns ending alike (あさって, とけい) keep the model's.
QStringList formNext(const QString& w, const QSet<QString>& words, const QSet<QString>& adjectiveStems) {
    auto ends = [&w](std::initializer_list<const char16_t*> tails) {
        for (const char16_t* t : tails)
            if (const QString tail = QString::fromUtf16(t); w.endsWith(tail)) return true;
        return false;
    };
    auto has = [&words, &w](qsizetype chop, const char16_t* tail) {
        return words.contains(w.chopped(chop) + QString::fromUtf16(tail));
    };
    auto list = [](const char16_t* items) { return QString::fromUtf16(items).split(u' '); };
    if (ends({u"ください", u"なさい", u"ちょうだい"})) return list(u"♪ ね よ");
    if (ends({u"ます", u"ました", u"ません", u"ましょう", u"です", u"でした", u"でしょう"})) return list(u"♪ か ね よ");
    if (ends({u"ないで"})) return list(u"ください ♪ ね");
    if (ends({u"たい"})) return list(u"♪ です の ね");
    if (ends({u"ない"})) return list(u"♪ です の よ ね");
    if ((w.endsWith(u'て') && has(1, u"た")) || (w.endsWith(u'で') && has(1, u"だ")))
        return list(u"ください ♪ いる ほしい います も");
    if (ends({u"かった"})) return list(u"♪ です ね よ の");
    if ((w.endsWith(u'た') && (has(1, u"て") || has(1, u"る"))) || (w.endsWith(u'だ') && has(1, u"で")))
        return list(u"♪ の ね よ");
    if (w.endsWith(u'い') &&
        (has(1, u"かった") || adjectiveStems.contains(w.chopped(1)) || w == QStringLiteral("いい")))
        return list(u"♪ です ね よ の");
    if (w.endsWith(u'く') && (has(1, u"かった") || adjectiveStems.contains(w.chopped(1))))
        return list(u"なって して ない なった");
    // A verb's plain form, told by its polite form beside it (たべる, たべます; のむ, のみます).
    static const QString uRow = QStringLiteral("うくぐすつぬぶむる"), iRow = QStringLiteral("いきぎしちにびみり");
    if (const qsizetype k = w.isEmpty() ? -1 : uRow.indexOf(w.back()); k >= 0 && w.size() >= 2 &&
        (words.contains(w.chopped(1) + iRow[k] + QStringLiteral("ます")) || (k == 8 && has(1, u"ます"))))
        return list(u"♪ の こと よ ね");
    return {};
}

template <typename T>
T little(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;  // the build machines are little-endian, as the model's files
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QString modelDir, dictPath, outPath;
    for (qsizetype i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--model")) modelDir = a[i + 1];
        else if (a[i] == QLatin1String("--dictionary")) dictPath = a[i + 1];
        else if (a[i] == QLatin1String("--out")) outPath = a[i + 1];
    }
    if (modelDir.isEmpty() || dictPath.isEmpty() || outPath.isEmpty()) {
        std::fprintf(stderr, "usage: nextgen --model SORTED3_FOLDER --dictionary KIHON_TXT --out FILE\n");
        return 2;
    }

    const auto dictBytes = readAll(dictPath);
    std::vector<Dictionary::Line> lines;
    if (!dictBytes || !Dictionary::decodeFile(*dictBytes, lines, nullptr)) {
        std::fprintf(stderr, "nextgen: cannot read %s\n", qPrintable(dictPath));
        return 1;
    }
    QSet<QString> words;
    for (const Dictionary::Line& l : lines) words.insert(l.text);

    marisa::Trie trie;
    const QByteArray indexPath = QFile::encodeName(modelDir + QStringLiteral("/data.1gram.index"));
    try {
        trie.load(indexPath.constData());
    } catch (const marisa::Exception& e) {
        std::fprintf(stderr, "nextgen: cannot read %s: %s\n", indexPath.constData(), e.what());
        return 1;
    }
    const auto unigrams = readAll(modelDir + QStringLiteral("/data.1gram"));
    const auto bigrams = readAll(modelDir + QStringLiteral("/data.2gram"));
    if (!unigrams || !bigrams || unigrams->size() != qsizetype(trie.num_keys()) * 6 || bigrams->size() % 12 != 0) {
        std::fprintf(stderr, "nextgen: the model in %s is not the expected format\n", qPrintable(modelDir));
        return 1;
    }

    // Each id's reading: the board's text, ♪ for the end, empty when untypable.
    const std::size_t n = trie.num_keys();
    std::vector<QString> reading(n);
    std::vector<double> uni(n);
    marisa::Agent agent;
    for (std::size_t id = 0; id < n; ++id) {
        agent.set_query(id);
        trie.reverse_lookup(agent);
        const QString key = QString::fromUtf8(agent.key().ptr(), static_cast<qsizetype>(agent.key().length()));
        if (key == QLatin1String("</s>")) reading[id] = LearnedSpeech::kEnd;
        else if (const qsizetype slash = key.indexOf(u'/'); slash > 0 && typable(key.left(slash))) reading[id] = key.left(slash);
        uni[id] = logProb(little<std::uint16_t>(unigrams->constData() + id * 6));
    }

    auto boardWord = [&](const QString& w) {
        return !w.isEmpty() && w != LearnedSpeech::kEnd && (w.size() == 1 ? kParticles.contains(w) : words.contains(w));
    };
    auto nextWord = [&](const QString& w) { return w == LearnedSpeech::kEnd || boardWord(w); };
    QHash<QString, QHash<QString, double>> score;
    // The model cuts an adjective before its ending: 寒|い. Such stems tell adjectives (さむい) from nouns.
    QSet<QString> adjectiveStems;
    std::uint32_t ending = std::numeric_limits<std::uint32_t>::max();
    agent.set_query("い/い");
    if (trie.lookup(agent)) ending = static_cast<std::uint32_t>(agent.key().id());
    const qsizetype bigramCount = bigrams->size() / 12;
    for (qsizetype r = 0; r < bigramCount; ++r) {
        const char* p = bigrams->constData() + r * 12;
        const std::uint32_t next = little<std::uint32_t>(p), prev = little<std::uint32_t>(p + 4);
        if (next == ending && prev < n && !reading[prev].isEmpty()) adjectiveStems.insert(reading[prev]);
        if (next >= n || prev >= n || !boardWord(reading[prev]) || !nextWord(reading[next])) continue;
        score[reading[prev]][reading[next]] += std::pow(10.0, uni[prev] + logProb(little<std::uint16_t>(p + 8)));
    }
    // The particles that follow words, most used first.
    QStringList particlesByUse;
    {
        std::vector<std::pair<double, QString>> byUse;
        for (std::size_t id = 0; id < n; ++id)
            if (reading[id].size() == 1 && kParticles.contains(reading[id]) && !QStringLiteral("かねよわやへ").contains(reading[id]))
                byUse.emplace_back(-uni[id], reading[id]);
        std::sort(byUse.begin(), byUse.end());
        for (const auto& [u, p] : byUse)
            if (!particlesByUse.contains(p)) particlesByUse << p;
    }
    QStringList out;
    QSet<QString> all = words;
    for (auto it = score.cbegin(); it != score.cend(); ++it) all.insert(it.key());
    for (const QString& w : all) {
        if (!boardWord(w)) continue;
        // The form's grammar first, then what the model saw after the word.
        QStringList next;
        const QStringList formsOf = formNext(w, words, adjectiveStems);
        for (const QString& f : formsOf)
            if (nextWord(f)) next << f;
        if (const auto it = score.constFind(w); it != score.cend()) {
            std::vector<std::pair<double, QString>> seen;
            for (auto jt = it->cbegin(); jt != it->cend(); ++jt) seen.emplace_back(*jt, jt.key());
            std::sort(seen.begin(), seen.end(), [](const auto& x, const auto& y) {
                return x.first != y.first ? x.first > y.first : x.second < y.second;
            });
            for (const auto& [p, n] : seen)
                if (!next.contains(n)) next << n;
        }
        if (formsOf.isEmpty()) {
            // A word the model knows and no form: a noun or a word used as one. Talk
            // follows it with a particle more than with the next noun of a written compound.
            std::stable_partition(next.begin(), next.end(),
                                  [](const QString& x) { return x.size() == 1 || x == LearnedSpeech::kEnd; });
            for (const QString& pt : particlesByUse)
                if (next.size() < kNextKept && !next.contains(pt)) next << pt;
        }
        if (next.isEmpty()) continue;
        out << (QStringList{w} + next.mid(0, kNextKept)).join(u'\t');
    }
    out.sort();
    QFile f(outPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write((out.join(u'\n') + u'\n').toUtf8()) < 0) {
        std::fprintf(stderr, "nextgen: cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    std::printf("nextgen: %lld words with their next words\n", static_cast<long long>(out.size()));
    return 0;
}
