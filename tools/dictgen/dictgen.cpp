// Builds the system dictionary kihon.txt from the IPA dictionary's lexicon
// (the mecab-ipadic CSV files) and our own list of everyday phrases.
//
//   vekora_dictgen --ipadic DIR --phrases FILE --out FILE [--size N]
//
// Words are stored as their readings in hiragana. Each part of speech keeps
// its share of the entries, ranked by the lexicon's word cost (lower is more
// common); a word's count falls with its rank. Phrases come first with the
// highest count. The same input always gives the same bytes.
#include "core/AtomicFile.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

struct Source {
    const char* file;
    double share;       // of the lexicon's entries
    bool inflecting;  // verbs and adjectives: the dictionary form, ranked over all forms
};

// The parts of speech worth offering; names, places, organisations, numbers
// and affixes are left out.
const Source kSources[] = {
    {"Noun.csv", 0.44, false},        {"Noun.verbal.csv", 0.12, false}, {"Verb.csv", 0.20, true},
    {"Noun.adjv.csv", 0.06, false},   {"Adj.csv", 0.045, true},         {"Adverb.csv", 0.06, false},
    {"Noun.adverbal.csv", 0.02, false}, {"Interjection.csv", 0.012, false}, {"Conjunction.csv", 0.008, false},
    {"Adnominal.csv", 0.005, false},  {"Noun.demonst.csv", 0.01, false},
};

constexpr int kPhraseCount = 30;
constexpr int kTopCount = 20;
constexpr int kMaxLength = 12;

bool isValidUtf8(const QByteArray& b) {
    QString s = QString::fromUtf8(b);
    return !s.contains(QChar::ReplacementCharacter) && s.toUtf8() == b;
}

// The lexicon ships in EUC-JP; a UTF-8 copy is taken as it is.
std::optional<QString> decode(const QByteArray& bytes) {
    if (isValidUtf8(bytes)) return QString::fromUtf8(bytes);
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    const char* in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, const_cast<char**>(&in), &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // Skip a byte the converter cannot take; the line it is on will fail the kana check.
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

// Katakana reading to hiragana; nothing when it holds anything but kana and the long mark.
std::optional<QString> toHiragana(const QString& reading) {
    QString out;
    out.reserve(reading.size());
    for (QChar ch : reading) {
        const char16_t u = ch.unicode();
        if (u >= u'ァ' && u <= u'ヶ') out += QChar(static_cast<char16_t>(u - 0x60));
        else if ((u >= u'ぁ' && u <= u'ゖ') || u == u'ー') out += ch;
        else return std::nullopt;
    }
    return out;
}

bool usable(const QString& word) {
    if (word.size() < 2 || word.size() > kMaxLength) return false;
    if (word.startsWith(u'ー')) return false;
    // Every character must have a Shift-JIS form (ゔ, ゕ and ゖ have none).
    return !vekora::toShiftJis(word).lossy;
}

struct Candidate {
    QString word;
    double rank;  // 0 best .. 1 worst within its part of speech
    int order;    // the source's position, for a reproducible tie-break
};

// The usable readings of one CSV, most common first, each reading once.
//
// A word's cost is a coarse guide: thousands of rare words share one default
// cost. For inflecting words a better one is how far the costs of a word's
// forms were trained apart from each other: a word seen often has forms of
// different costs, a word never seen has the same cost in every form.
std::vector<std::pair<QString, int>> readSource(const QString& path, bool inflecting) {
    std::vector<std::pair<QString, int>> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "dictgen: cannot read %s\n", qPrintable(path));
        return rows;
    }
    const std::optional<QString> text = decode(f.readAll());
    if (!text) return rows;

    struct Word {
        int minCost = 0, maxCost = 0;
        QString base;  // the dictionary form's reading
        int baseCost = 0;
        bool seen = false;
    };
    QHash<QString, Word> words;
    for (const QString& line : text->split(u'\n')) {
        const QStringList c = line.trimmed().split(u',');
        if (c.size() < 12) continue;
        bool ok = false;
        const int cost = c[3].toInt(&ok);
        if (!ok || c[11].isEmpty()) continue;
        // Forms of one word: the same lemma, inflection and first sound.
        const QString key = inflecting ? c[10] + u'|' + c[8] + u'|' + c[11].left(1) : c[11];
        Word& w = words[key];
        if (!w.seen) {
            w.minCost = w.maxCost = cost;
            w.seen = true;
        }
        w.minCost = std::min(w.minCost, cost);
        w.maxCost = std::max(w.maxCost, cost);
        const bool baseRow = !inflecting || c[9] == QStringLiteral("基本形");
        if (baseRow && (w.base.isEmpty() || cost < w.baseCost)) {
            w.base = c[11];
            w.baseCost = cost;
        }
    }
    QHash<QString, int> best;
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        const Word& w = it.value();
        if (w.base.isEmpty()) continue;
        const std::optional<QString> reading = toHiragana(w.base);
        if (!reading || !usable(*reading)) continue;
        const int score = inflecting ? w.minCost - (w.maxCost - w.minCost) : w.minCost;
        auto b = best.find(*reading);
        if (b == best.end() || score < *b) best.insert(*reading, score);
    }
    for (auto it = best.cbegin(); it != best.cend(); ++it) rows.emplace_back(it.key(), it.value());
    // Among equal scores the shorter word is the likelier everyday one.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second < b.second;
        if (a.first.size() != b.first.size()) return a.first.size() < b.first.size();
        return a.first < b.first;
    });
    return rows;
}

QStringList readPhrases(const QString& path) {
    QStringList out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "dictgen: cannot read %s\n", qPrintable(path));
        return out;
    }
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        out << line;
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: vekora_dictgen --ipadic DIR --phrases FILE --out FILE [--size N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QString ipadic, phrasesPath, outPath;
    int size = 9000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const QString val = QString::fromLocal8Bit(argv[i + 1]);
        if (opt == "--ipadic") ipadic = val;
        else if (opt == "--phrases") phrasesPath = val;
        else if (opt == "--out") outPath = val;
        else if (opt == "--size") size = val.toInt();
        else return usage();
    }
    if (ipadic.isEmpty() || phrasesPath.isEmpty() || outPath.isEmpty() || size <= 0) return usage();

    QStringList words;
    std::vector<int> counts;
    QSet<QString> seen;
    for (const QString& p : readPhrases(phrasesPath)) {
        if (!usable(p)) {
            std::fprintf(stderr, "dictgen: phrase skipped: %s\n", qPrintable(p));
            continue;
        }
        if (seen.contains(p)) continue;
        seen.insert(p);
        words << p;
        counts.push_back(kPhraseCount);
    }

    const int lexiconSize = size - static_cast<int>(words.size());
    std::vector<Candidate> pool;
    int order = 0;
    for (const Source& s : kSources) {
        const auto rows = readSource(QDir(ipadic).filePath(QString::fromLatin1(s.file)), s.inflecting);
        // A little more than the share: readings repeat across parts of speech.
        const int take =
            std::min(static_cast<int>(rows.size()), static_cast<int>(std::lround(1.15 * s.share * lexiconSize)));
        for (int i = 0; i < take; ++i)
            pool.push_back({rows[static_cast<size_t>(i)].first, take > 1 ? double(i) / double(take - 1) : 0.0, order++});
    }
    // Most common first across the parts of speech: by rank, then by source order.
    std::stable_sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    for (const Candidate& c : pool) {
        if (static_cast<int>(words.size()) >= size) break;
        if (seen.contains(c.word)) continue;
        seen.insert(c.word);
        words << c.word;
        counts.push_back(std::max(1, static_cast<int>(std::lround(kTopCount * std::pow(1.0 - c.rank, 2.0)))));
    }
    if (words.size() < 2) {
        std::fprintf(stderr, "dictgen: no words found under %s\n", qPrintable(ipadic));
        return 1;
    }

    QString text;
    for (qsizetype i = 0; i < words.size(); ++i)
        text += QStringLiteral("%1:%2\r\n").arg(counts[static_cast<size_t>(i)]).arg(words[i]);
    const vekora::SjisEncoded enc = vekora::toShiftJis(text);
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    if (auto err = vekora::writeFileAtomically(outPath, enc.bytes)) {
        std::fprintf(stderr, "dictgen: cannot write %s: %s\n", qPrintable(outPath), qPrintable(*err));
        return 1;
    }
    std::printf("dictgen: %lld entries written to %s\n", static_cast<long long>(words.size()), qPrintable(outPath));
    return 0;
}
