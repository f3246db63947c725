// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the system dictionary kihon.txt from sources that know which words
// are common:
//   - our own list of everyday phrases (first, in the order given);
//   - the words that EDICT (JMdict) marks as common with "(P)", without the
//     archaic, obscure, technical and proper names;
//   - KANJIDIC's school grades of the kanji a word is written with;
//   - the morphological lexicons (mecab-ipadic, mecab-naist-jdic), whose word
//     costs order the common words (lower is more common) and tell proper names;
//   - optionally the word-pair model of Debian's libkkc-data (--model): how
//     often words occur in running text, and which verbs have a wish form.
//
//   vekora_dictgen --edict FILE --kanjidic FILE --lexicon FILE... --phrases FILE --out FILE [--size N]
//                  [--model LIBKKC_MODEL_FOLDER]
//
// Words are stored as they are typed on the board: readings in hiragana,
// loanwords with the long mark ー. Counts leave room to learn: a word the user
// learns starts at count 0 and a tie goes to the user's word, so only the few
// system words with count 1 rank above it. Their number is kept small enough
// for each pair of first kana that a learned word still shows after its first
// two kana. The same input always gives the same bytes.
#include "board/panel/PanelProcessing.h"
#include "core/AtomicFile.h"
#include "core/Settings.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <iconv.h>
#include <marisa.h>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kMaxLength = 12;
// Lexicon cost given to a common word that neither lexicon knows in that spelling.
constexpr int kUnknownCost = 9000;
// Weights of the score of a common word, in lexicon cost units.
constexpr int kGlossWeight = 300;
constexpr int kGlossCap = 12;
constexpr int kLoanwordPenalty = 1500;
constexpr int kGradeWeight = 400;
constexpr int kUngradedKanji = 11;
// How many of the most common verbs and adjectives bring their forms.
constexpr int kInflectedWords = 400;
// Weight of a word's frequency in running text, in lexicon cost units per
// tenfold, and the floor of a frequency the model does not know.
constexpr int kFrequencyWeight = 900;
constexpr double kFrequencyFloor = 1e-7;


bool isValidUtf8(const QByteArray& b) {
    QString s = QString::fromUtf8(b);
    return !s.contains(QChar::ReplacementCharacter) && s.toUtf8() == b;
}

// The sources ship in EUC-JP; a UTF-8 copy is taken as it is.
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

std::optional<QString> readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "dictgen: cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    return decode(f.readAll());
}

bool isKatakana(char16_t u) { return u >= u'ァ' && u <= u'ヶ'; }
bool isHiragana(char16_t u) { return u >= u'ぁ' && u <= u'ゖ'; }

// A kana reading to hiragana; nothing when it holds anything but kana and the long mark.
std::optional<QString> toHiragana(const QString& reading) {
    QString out;
    out.reserve(reading.size());
    for (QChar ch : reading) {
        const char16_t u = ch.unicode();
        if (isKatakana(u)) out += QChar(static_cast<char16_t>(u - 0x60));
        else if (isHiragana(u) || u == u'ー') out += ch;
        else return std::nullopt;
    }
    return out;
}

QString toKatakana(const QString& hiragana) {
    QString out = hiragana;
    for (QChar& ch : out)
        if (isHiragana(ch.unicode())) ch = QChar(static_cast<char16_t>(ch.unicode() + 0x60));
    return out;
}

bool isKana(const QString& s) { return toHiragana(s).has_value(); }

// Noise that a list of readings gathers: fragments that end in a small っ, runs
// of one sound (ぱぱぱぱーん) and words the board cannot spell.
bool usable(const QString& word) {
    if (word.size() < 2 || word.size() > kMaxLength) return false;
    if (word.startsWith(u'ー') || word.endsWith(u'っ')) return false;
    static const QRegularExpression runs(QStringLiteral("(.)\\1\\1|(..)\\2\\2"));
    if (runs.match(word).hasMatch()) return false;
    // Every character must have a Shift-JIS form (ゔ, ゕ and ゖ have none).
    return !vekora::toShiftJis(word).lossy;
}

// One key for the spellings of a long vowel: こーひー, こうひい and こおひい meet.
QString longVowelKey(const QString& word) {
    static const QString rows[5] = {
        QStringLiteral("あかさたなはまやらわがざだばぱぁゃ"), QStringLiteral("いきしちにひみりぎじぢびぴぃ"),
        QStringLiteral("うくすつぬふむゆるぐずづぶぷぅゅ"), QStringLiteral("えけせてねへめれげぜでべぺぇ"),
        QStringLiteral("おこそとのほもよろをごぞどぼぽぉょ")};
    static const QString vowels = QStringLiteral("あいうえお");
    QString out;
    int last = -1;  // vowel row of the previous kana
    for (QChar ch : word) {
        int row = -1;
        for (int r = 0; r < 5; ++r)
            if (rows[r].contains(ch)) row = r;
        if (last >= 0 && (ch == u'ー' || (ch == u'う' && last == 4) || (ch == u'い' && last == 3) ||
                          (ch == vowels[last] && row == last))) {
            out += vowels[last];
            continue;  // a lengthened vowel keeps the row
        }
        out += ch;
        last = row;
    }
    return out;
}

// What the lexicons tell about a spelling.
struct Lexicons {
    // "surface\treading" (reading in katakana) -> lowest cost of its dictionary form, per lexicon.
    std::vector<QHash<QString, int>> costs;
    // surface -> lowest cost as a proper name and as anything else, per lexicon
    std::vector<QHash<QString, int>> properCosts;
    std::vector<QHash<QString, int>> commonCosts;

    void read(const QString& path) {
        QHash<QString, int> c, proper, common;
        const std::optional<QString> text = readText(path);
        if (!text) return;
        const QString properName = QStringLiteral("固有名詞");
        const QString base = QStringLiteral("基本形");
        for (QStringView line : QStringView(*text).split(u'\n')) {
            const QList<QStringView> f = line.trimmed().split(u',');
            if (f.size() < 12) continue;
            bool ok = false;
            const int cost = f[3].toInt(&ok);
            if (!ok) continue;
            const QString surface = f[0].toString();
            QHash<QString, int>& kind = f[5] == properName ? proper : common;
            if (auto k = kind.find(surface); k == kind.end()) kind.insert(surface, cost);
            else *k = std::min(*k, cost);
            if (f[9] != base && f[9] != u"*") continue;
            const QString key = surface + u'\t' + f[11].toString();
            auto it = c.find(key);
            if (it == c.end()) c.insert(key, cost);
            else *it = std::min(*it, cost);
        }
        costs.push_back(std::move(c));
        properCosts.push_back(std::move(proper));
        commonCosts.push_back(std::move(common));
    }

    // The mean of the lexicons' costs for a spelling, kUnknownCost where one does not know it.
    int cost(const QString& surface, const QString& hiraganaReading) const {
        const QString key = surface + u'\t' + toKatakana(hiraganaReading);
        long sum = 0;
        for (const auto& c : costs) sum += c.value(key, kUnknownCost);
        return costs.empty() ? kUnknownCost : static_cast<int>(sum / static_cast<long>(costs.size()));
    }

    // A name that no lexicon knows as a common word, or a loanword likelier
    // as a name (モンテカルロ). 夢 and 夏 are names too, but common words first.
    bool properName(const QString& surface) const {
        bool proper = false, common = false, likelierName = false;
        for (size_t i = 0; i < properCosts.size(); ++i) {
            const auto p = properCosts[i].constFind(surface);
            const auto c = commonCosts[i].constFind(surface);
            proper = proper || p != properCosts[i].cend();
            common = common || c != commonCosts[i].cend();
            if (p != properCosts[i].cend() && (c == commonCosts[i].cend() || *p < *c)) likelierName = true;
        }
        const bool loanword = std::all_of(surface.cbegin(), surface.cend(),
                                          [](QChar ch) { return isKatakana(ch.unicode()) || ch == u'ー'; });
        return proper && (!common || (loanword && likelierName));
    }
};

// The word-pair model of Debian's libkkc-data: a marisa trie of
// "reading/written form" keys, whose key ids index data.1gram (6 bytes a key,
// the first a cost c with log10 p = -8 c / 65535), data.2gram (12 bytes a
// pair: u32 word id, u32 previous word id, u16 cost, u16 back-off) and
// data.3gram (10 bytes a triple: u32 word id, u32 index of the pair before it
// in data.2gram, u16 cost), all little-endian.
//
// Its unigrams tell how often words occur in running text. The model cuts
// verbs and adjectives into stems and endings (食べ|ます, 寒|い), so a word's
// frequency sums its spellings and its stems. Its pairs and triples tell how
// a verb is used (VerbUse).
class Model {
public:
    using Id = std::uint32_t;

    bool load(const QString& dir) {
        marisa::Trie trie;
        try {
            trie.load(QFile::encodeName(dir + QStringLiteral("/data.1gram.index")).constData());
        } catch (const marisa::Exception&) {
            return false;
        }
        const std::optional<QByteArray> costs = readAll(dir + QStringLiteral("/data.1gram"));
        const std::optional<QByteArray> pairs = readAll(dir + QStringLiteral("/data.2gram"));
        const std::optional<QByteArray> triples = readAll(dir + QStringLiteral("/data.3gram"));
        const std::size_t n = trie.num_keys();
        if (!costs || !pairs || !triples || costs->size() != qsizetype(n) * 6 || pairs->size() % 12 != 0 ||
            triples->size() % 10 != 0)
            return false;
        marisa::Agent agent;
        reading_.resize(n);
        written_.resize(n);
        unigram_.resize(n);
        for (std::size_t id = 0; id < n; ++id) {
            agent.set_query(id);
            trie.reverse_lookup(agent);
            const QString key = QString::fromUtf8(agent.key().ptr(), static_cast<qsizetype>(agent.key().length()));
            unigram_[id] = logProb(little<std::uint16_t>(costs->constData() + id * 6));
            const qsizetype slash = key.indexOf(u'/');
            if (slash <= 0) continue;
            reading_[id] = key.left(slash);
            written_[id] = key.mid(slash + 1);
            const double p = std::pow(10.0, unigram_[id]);
            p_.insert(key, p);
            byReading_[reading_[id]] += p;
            ids_[reading_[id]].push_back(static_cast<Id>(id));
        }
        const qsizetype pairCount = pairs->size() / 12;
        pairLogP_.resize(static_cast<std::size_t>(pairCount));
        pairNext_.resize(static_cast<std::size_t>(pairCount));
        for (qsizetype r = 0; r < pairCount; ++r) {
            const char* p = pairs->constData() + r * 12;
            const Id next = little<Id>(p), previous = little<Id>(p + 4);
            pairLogP_[static_cast<std::size_t>(r)] = static_cast<float>(logProb(little<std::uint16_t>(p + 8)));
            pairNext_[static_cast<std::size_t>(r)] = next;
            pairs_.insert(pack(previous, next), static_cast<Id>(r));
        }
        // Only the triples that VerbUse asks about: ending in ま, た or たい, or
        // with た in the middle.
        QSet<Id> wanted;
        for (const char* k : {"ま/ま", "た/た", "たい/たい"})
            if (const std::optional<Id> id = find(QString::fromUtf8(k))) wanted.insert(*id);
        const std::optional<Id> ta = find(QStringLiteral("た/た"));
        for (qsizetype r = 0; r < triples->size() / 10; ++r) {
            const char* p = triples->constData() + r * 10;
            const Id next = little<Id>(p), pair = little<Id>(p + 4);
            if (pair >= pairLogP_.size()) return false;
            if (!wanted.contains(next) && !(ta && pairNext_[pair] == *ta)) continue;
            triples_.insert(pack(pair, next), static_cast<float>(logProb(little<std::uint16_t>(p + 8))));
        }
        return !p_.isEmpty();
    }
    bool empty() const { return p_.isEmpty(); }
    // All spellings of a reading together: for words known only by their kana.
    double ofReading(const QString& reading) const { return byReading_.value(reading, 0.0); }
    double of(const QString& reading, const QString& written) const {
        return p_.value(reading + u'/' + written, 0.0);
    }

    // The keys of a reading, in all their spellings.
    QList<Id> withReading(const QString& reading) const { return ids_.value(reading); }
    std::optional<Id> find(const QString& key) const {
        const qsizetype slash = key.indexOf(u'/');
        for (Id id : ids_.value(key.left(slash)))
            if (written_[id] == key.mid(slash + 1)) return id;
        return std::nullopt;
    }
    const QString& written(Id id) const { return written_[id]; }
    // log10 p(a), p(b | a), p(c | a b); nothing for a pair or triple the model does not hold.
    double logP(Id a) const { return unigram_[a]; }
    std::optional<double> logP(Id a, Id b) const {
        const auto r = pairs_.constFind(pack(a, b));
        if (r == pairs_.cend()) return std::nullopt;
        return pairLogP_[*r];
    }
    std::optional<double> logP(Id a, Id b, Id c) const {
        const auto r = pairs_.constFind(pack(a, b));
        if (r == pairs_.cend()) return std::nullopt;
        const auto t = triples_.constFind(pack(*r, c));
        if (t == triples_.cend()) return std::nullopt;
        return *t;
    }

private:
    static std::optional<QByteArray> readAll(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        return f.readAll();
    }
    template <typename T>
    static T little(const char* p) {
        T v;
        std::memcpy(&v, p, sizeof v);  // little-endian, as the build machines
        return v;
    }
    static double logProb(std::uint16_t cost) { return -8.0 * cost / 65535.0; }
    static quint64 pack(Id a, Id b) { return (quint64(a) << 32) | b; }

    QHash<QString, double> p_;
    QHash<QString, double> byReading_;
    QHash<QString, QList<Id>> ids_;
    std::vector<QString> reading_, written_;
    std::vector<double> unigram_;
    QHash<quint64, Id> pairs_;  // previous, next -> record
    std::vector<float> pairLogP_;
    std::vector<Id> pairNext_;
    QHash<quint64, float> triples_;  // pair record, next -> log10 p
};

// EDICT's tags that keep a word out: old or rare forms and spellings, and the
// senses of a special field.
const QSet<QString>& rejectedTags() {
    static const QSet<QString> tags = {
        // archaic, obsolete, obscure, rare, irregular or outdated kana, vulgar, X-rated
        QStringLiteral("arch"), QStringLiteral("obs"), QStringLiteral("obsc"), QStringLiteral("rare"),
        QStringLiteral("ik"), QStringLiteral("ok"), QStringLiteral("vulg"), QStringLiteral("X"),
        QStringLiteral("dated"), QStringLiteral("hist"), QStringLiteral("poet"), QStringLiteral("yoji"),
        QStringLiteral("proverb"),
        // fields
        QStringLiteral("Buddh"), QStringLiteral("Shinto"), QStringLiteral("Christn"), QStringLiteral("MA"),
        QStringLiteral("comp"), QStringLiteral("math"), QStringLiteral("ling"), QStringLiteral("physics"),
        QStringLiteral("chem"), QStringLiteral("biol"), QStringLiteral("astron"), QStringLiteral("geol"),
        QStringLiteral("geom"), QStringLiteral("law"), QStringLiteral("finc"), QStringLiteral("econ"),
        QStringLiteral("bus"), QStringLiteral("mil"), QStringLiteral("engr"), QStringLiteral("archit"),
        QStringLiteral("bot"), QStringLiteral("zool"), QStringLiteral("sumo"), QStringLiteral("baseb"),
        QStringLiteral("mahj"), QStringLiteral("shogi"), QStringLiteral("hanaf"), QStringLiteral("music"),
        QStringLiteral("sports"), QStringLiteral("golf"), QStringLiteral("print"), QStringLiteral("tradem"),
    };
    return tags;
}

// Parts of speech that are no word of their own (affixes, particles, counters).
const QSet<QString>& boundPartsOfSpeech() {
    static const QSet<QString> pos = {QStringLiteral("pref"),  QStringLiteral("suf"),   QStringLiteral("n-suf"),
                                      QStringLiteral("n-pref"), QStringLiteral("prt"),   QStringLiteral("aux"),
                                      QStringLiteral("aux-v"),  QStringLiteral("aux-adj"), QStringLiteral("cop-da"),
                                      QStringLiteral("ctr")};
    return pos;
}

// KANJIDIC's school grade of each kanji (1 to 6 primary school, 8 secondary,
// 9 and 10 names); a word written with first-years' kanji is an everyday one.
QHash<QChar, int> readKanjiGrades(const QString& path) {
    QHash<QChar, int> out;
    const std::optional<QString> text = readText(path);
    if (!text) return out;
    static const QRegularExpression gradeRe(QStringLiteral(" G(\\d+) "));
    for (const QString& line : text->split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (const auto m = gradeRe.match(line); m.hasMatch()) out.insert(line[0], m.captured(1).toInt());
    }
    return out;
}

// The hardest kanji of a spelling as a grade; kana count as first grade.
int writingGrade(const QString& surface, const QHash<QChar, int>& grades) {
    int worst = 1;
    for (QChar c : surface)
        if (!isHiragana(c.unicode()) && !isKatakana(c.unicode()) && c != u'ー')
            worst = std::max(worst, grades.value(c, kUngradedKanji));
    return worst;
}

struct Word {
    QString text;
    int cost;
    int order;           // position in the source, for a reproducible tie-break
    QStringList classes;  // EDICT's parts of speech of the first sense (v1, v5k, adj-i …)
    QString surface;      // as EDICT writes it
    // Only begins a phrase (こんにち of こんにちは, ただい of ただいま): no everyday
    // word of its own, however often written; it comes after the other words.
    bool fragment = false;
};

// A word's frequency in running text: its spellings (in kanji, kana and
// katakana), and for a verb or adjective the stems the model cuts it into.
double frequency(const Word& w, const Model& freq) {
    const QString& r = w.text;
    double p = freq.of(r, w.surface) + (w.surface != r ? freq.of(r, r) : 0.0) + freq.of(r, toKatakana(r));
    if (w.surface.isEmpty() || w.surface.size() < 2 || r.size() < 2) return p;
    const QString rs = r.chopped(1), ss = w.surface.chopped(1);
    auto stem = [&](const QString& tail) { p += freq.of(rs + tail, ss + tail); };
    for (const QString& c : w.classes) {
        if (c == u"v1" || c == u"adj-i") {
            p += freq.of(rs, ss);
            break;
        }
        if (c.startsWith(QStringLiteral("v5"))) {
            // The i-row stem (書き), the sound-changed stem (書い, 取っ, 読ん) and the a-row (書か).
            static const QString rows = QStringLiteral("うくぐすつぬぶむる");
            static const QString iRow = QStringLiteral("いきぎしちにびみり");
            static const QString aRow = QStringLiteral("わかがさたなばまら");
            static const QString sound = QStringLiteral("っいいしっんんんっ");
            const qsizetype k = rows.indexOf(r.back());
            if (k < 0) break;
            stem(QString(iRow[k]));
            stem(QString(aRow[k]));
            const QChar changed = c == u"v5k-s" ? QChar(u'っ') : sound[k];  // 行く: 行っ
            if (changed != iRow[k]) stem(QString(changed));
            break;
        }
    }
    return p;
}

// The common words of EDICT, as usable readings with their lexicon cost.
std::vector<Word> readEdict(const QString& path, const Lexicons& lex, const QHash<QChar, int>& grades,
                            const Model& freq) {
    std::vector<Word> out;
    const std::optional<QString> text = readText(path);
    if (!text) return out;
    static const QRegularExpression tagRe(QStringLiteral("\\(([A-Za-z0-9,-]+)\\)"));
    int order = 0;
    for (const QString& line : text->split(u'\n')) {
        if (!line.contains(QStringLiteral("/(P)/"))) continue;
        const qsizetype slash = line.indexOf(QStringLiteral(" /"));
        if (slash < 0) continue;
        const QString head = line.left(slash);
        const QString gloss = line.mid(slash + 2);
        QString surface = head, reading = head;
        if (const qsizetype b = head.indexOf(QStringLiteral(" [")); b >= 0 && head.endsWith(u']')) {
            surface = head.left(b);
            reading = head.mid(b + 2, head.size() - b - 3);
        }
        const std::optional<QString> hira = toHiragana(reading);
        if (!hira || !usable(*hira)) continue;

        // The first sense decides: 部屋 is a room, though a sumo stable too.
        const qsizetype second = gloss.indexOf(QStringLiteral("(2)"));
        const QString firstSense = second < 0 ? gloss : gloss.left(second);
        bool rejected = false;
        QStringList classes;
        for (auto m = tagRe.globalMatch(firstSense); m.hasNext();) {
            const QStringList tags = m.next().captured(1).split(u',');
            if (classes.isEmpty()) classes = tags;
            for (const QString& t : tags)
                if (rejectedTags().contains(t)) rejected = true;
        }
        const bool bound = std::all_of(classes.cbegin(), classes.cend(),
                                       [](const QString& t) { return boundPartsOfSpeech().contains(t); });
        if (rejected || bound || lex.properName(surface)) continue;
        // A word of many senses and glosses is a basic one: EDICT's entries for
        // する, かける or いく run long, those of rare words short. Loanwords,
        // common in writing, are seldom needed in talk.
        const int glosses = std::min(static_cast<int>(gloss.count(u'/')), kGlossCap);
        const bool loanword = std::all_of(surface.cbegin(), surface.cend(),
                                          [](QChar c) { return isKatakana(c.unicode()) || c == u'ー'; });
        // A word usually written in kana (とても) is looked up in kana too.
        const int cost = std::min({lex.cost(surface, *hira), lex.cost(*hira, *hira), lex.cost(toKatakana(*hira), *hira)});
        int score = cost - kGlossWeight * glosses + (loanword ? kLoanwordPenalty : 0) +
                    kGradeWeight * writingGrade(surface, grades);
        Word w{*hira, 0, order++, classes, surface};
        // Words frequent in running text first: the lexicons' costs favour the short and the regular.
        if (!freq.empty())
            score -= static_cast<int>(kFrequencyWeight * std::log10(std::max(frequency(w, freq), kFrequencyFloor) /
                                                                    kFrequencyFloor));
        w.cost = score;
        out.push_back(std::move(w));
    }
    return out;
}

// A verb's forms and stems, as typed and as written: the ます stem (たべ 食べ,
// のみ 飲み, き 来) and the root the model cuts its endings from (食べ; 飲 of
// 飲|み|ます).
struct Verb {
    QString stem, stemWritten, root, rootWritten;
    QString te, ta, nai;  // no negative for ある
    // The ます stem + た only begins the wish form (飲みた|い); 食べた and 話した are past.
    bool stemTaIsWish = false;
};

// The verb of a word of the part of speech c (EDICT's v1, v5k …), if it is one.
std::optional<Verb> conjugate(const Word& w, const QString& c) {
    const QString& d = w.text;
    const QString& s = w.surface.isEmpty() ? d : w.surface;
    const QString stem = d.left(d.size() - 1);
    // Godan verbs by their last kana: the i-row stem, te, ta and the a-row of the negative.
    struct Godan {
        const char16_t* cls;
        char16_t last, i;
        const char16_t *te, *ta;
        char16_t a;
    };
    static const Godan godan[] = {
        {u"v5u", u'う', u'い', u"って", u"った", u'わ'}, {u"v5k", u'く', u'き', u"いて", u"いた", u'か'},
        {u"v5k-s", u'く', u'き', u"って", u"った", u'か'}, {u"v5g", u'ぐ', u'ぎ', u"いで", u"いだ", u'が'},
        {u"v5s", u'す', u'し', u"して", u"した", u'さ'}, {u"v5t", u'つ', u'ち', u"って", u"った", u'た'},
        {u"v5n", u'ぬ', u'に', u"んで", u"んだ", u'な'}, {u"v5b", u'ぶ', u'び', u"んで", u"んだ", u'ば'},
        {u"v5m", u'む', u'み', u"んで", u"んだ", u'ま'}, {u"v5r", u'る', u'り', u"って", u"った", u'ら'},
        {u"v5r-i", u'る', u'り', u"って", u"った", 0},  {u"v5aru", u'る', u'い', u"って", u"った", u'ら'},
    };
    auto whole = [](QString stem, QString written) {
        Verb v;
        v.stem = v.root = std::move(stem);
        v.stemWritten = v.rootWritten = std::move(written);
        return v;
    };
    if (c == u"v1" && d.endsWith(u'る')) {
        Verb v = whole(stem, s.chopped(1));
        v.te = stem + u'て';
        v.ta = stem + u'た';
        v.nai = stem + QStringLiteral("ない");
        return v;
    }
    if (c == u"vk" && d.endsWith(QStringLiteral("くる"))) {
        const QString b = d.left(d.size() - 2);
        Verb v = whole(b + u'き', s.endsWith(QStringLiteral("来る")) ? s.chopped(1) : s.chopped(2) + u'き');
        v.te = b + QStringLiteral("きて");
        v.ta = b + QStringLiteral("きた");
        v.nai = b + QStringLiteral("こない");
        return v;
    }
    if (c == u"vs-i" && d.endsWith(QStringLiteral("する"))) {
        const QString b = d.left(d.size() - 2);
        Verb v = whole(b + u'し', s.chopped(2) + u'し');
        v.te = b + QStringLiteral("して");
        v.ta = b + QStringLiteral("した");
        v.nai = b + QStringLiteral("しない");
        return v;
    }
    for (const Godan& g : godan)
        if (c == QString::fromUtf16(g.cls) && d.endsWith(QChar(g.last))) {
            Verb v;
            v.stem = stem + QChar(g.i);
            v.stemWritten = s.chopped(1) + QChar(g.i);
            v.root = stem;
            v.rootWritten = s.chopped(1);
            v.te = stem + QString::fromUtf16(g.te);
            v.ta = stem + QString::fromUtf16(g.ta);
            if (g.a) v.nai = stem + QChar(g.a) + QStringLiteral("ない");
            v.stemTaIsWish = g.i != u'し';
            return v;
        }
    return std::nullopt;
}

// What the model tells of a verb: whether it is one a person wants to do.
// The wish form (ます stem + たい) is said of what one does (行きたい,
// 飲みたい), not of what happens to a thing or of being able to (できたい,
// 取れたい, 晴れたい). The model, cut from written text with few wishes in it,
// holds the wish forms of few verbs (休|み|た|い is not there), so their
// absence alone says little. A verb loses the form only when the model holds
// no wish form of it in any spelling and shows it is not done:
//  - what the verb says happens to its subject: of the particles the model
//    sees before it, が makes at least 45 % (窓が開く, 空が晴れる, 日本語ができる);
//  - or the model knows the verb well, its polite form at least 5 in a
//    million words, and never with たい (分かる, 見える, 過ぎる).
class VerbUse {
public:
    explicit VerbUse(const Model& m) : m_(m) {
        for (const char* k : {"い/い", "く/く", "かっ/かっ", "けれ/けれ", "がっ/がっ", "がる/がる", "がり/がり", "がら/がら"})
            if (const auto id = m.find(QString::fromUtf8(k))) wishEnds_ << *id;
        for (const char* k : {"が/が", "を/を", "に/に", "へ/へ", "で/で", "と/と", "は/は", "も/も"})
            if (const auto id = m.find(QString::fromUtf8(k))) particles_ << *id;
        ga_ = m.find(QStringLiteral("が/が"));
        ta_ = m.find(QStringLiteral("た/た"));
        tai_ = m.find(QStringLiteral("たい/たい"));
        ma_ = m.find(QStringLiteral("ま/ま"));
    }

    bool wanted(const Verb& v) const {
        if (!ga_ || !ta_ || !tai_ || !ma_) return true;
        bool seen = false;
        double polite = 0;
        for (const std::vector<Id>& keys : stemSpellings(v)) {
            const Id a = keys[0];
            if (keys.size() == 1) {
                seen = seen || m_.logP(a, *tai_) || std::any_of(wishEnds_.cbegin(), wishEnds_.cend(), [&](Id e) {
                           return m_.logP(a, *ta_, e).has_value();
                       });
                if (const auto p = m_.logP(a, *ma_)) polite += std::pow(10.0, m_.logP(a) + *p);
            } else {
                const Id b = keys[1];
                seen = seen || m_.logP(a, b, *tai_) || (v.stemTaIsWish && m_.logP(a, b, *ta_));
                if (const auto p = m_.logP(a, b, *ma_)) polite += std::pow(10.0, m_.logP(a) + *m_.logP(a, b) + *p);
            }
        }
        return seen || (subjectShare(v) < kHappeningShare && polite < kKnownPolite);
    }

private:
    using Id = Model::Id;
    static constexpr double kHappeningShare = 0.45;
    static constexpr double kKnownPolite = 5e-6;

    static bool hasKanji(const QString& s) {
        return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < u'ぁ' || c.unicode() > u'ヿ'; });
    }

    // The ways the model cuts a verb's ます stem, in the verb's spellings: one
    // key as written (食べ, 話 read はなし), or in kana where the model has it
    // before ます (でき; the particle たり is no stem of 足りる), or two keys as
    // written (飲|み, 分か|り). Two keys in kana are mostly other words (あ|り of 有る).
    std::vector<std::vector<Id>> stemSpellings(const Verb& v) const {
        std::vector<std::vector<Id>> out;
        for (Id k : m_.withReading(v.stem))
            if (v.stemWritten.startsWith(m_.written(k)) || (m_.written(k) == v.stem && m_.logP(k, *ma_)))
                out.push_back({k});
        for (qsizetype i = 1; i < v.stem.size(); ++i)
            for (Id a : m_.withReading(v.stem.left(i))) {
                if (!v.stemWritten.startsWith(m_.written(a))) continue;
                for (Id b : m_.withReading(v.stem.mid(i)))
                    if (v.stemWritten.startsWith(m_.written(a) + m_.written(b)) && m_.logP(a, b)) out.push_back({a, b});
            }
        return out;
    }

    // Of the particles before the verb's root (飲, or its one-key stem 飲み), the
    // share of が. A root of one kana in kana (の) is mostly other words.
    double subjectShare(const Verb& v) const {
        std::vector<Id> keys;
        for (Id k : m_.withReading(v.root))
            if ((m_.written(k) == v.rootWritten && hasKanji(v.rootWritten)) ||
                (m_.written(k) == v.root && v.root.size() >= 2))
                keys.push_back(k);
        if (v.root != v.stem)
            for (Id k : m_.withReading(v.stem))
                if ((m_.written(k) == v.stemWritten && hasKanji(v.stemWritten)) || m_.written(k) == v.stem)
                    keys.push_back(k);
        double ga = 0, all = 0;
        for (Id p : particles_)
            for (Id k : keys)
                if (const auto q = m_.logP(p, k)) {
                    const double n = std::pow(10.0, m_.logP(p) + *q);
                    all += n;
                    if (p == *ga_) ga += n;
                }
        return all > 0 ? ga / all : 0.0;
    }

    const Model& m_;
    QList<Id> wishEnds_, particles_;
    std::optional<Id> ga_, ta_, tai_, ma_;
};

// The forms of a verb or adjective that talk needs most: polite, wish (of a
// verb one wants to do), te, past and negative. Nothing for other words.
// Without a model (use null) every verb has its wish form.
QStringList inflections(const Word& w, const VerbUse* use) {
    const QString& d = w.text;
    for (const QString& c : w.classes) {
        if (const std::optional<Verb> v = conjugate(w, c)) {
            QStringList out{v->stem + QStringLiteral("ます"), v->stem + QStringLiteral("ました")};
            if (!use || use->wanted(*v)) out << v->stem + QStringLiteral("たい");
            out << v->te << v->ta;
            if (!v->nai.isEmpty()) out << v->nai;
            return out;
        }
        if (c == u"adj-i" && d.endsWith(u'い')) {
            // いい bends as よい.
            const QString s = d == QStringLiteral("いい") ? QStringLiteral("よ") : d.chopped(1);
            QStringList forms{s + u'く', s + QStringLiteral("くて"), s + QStringLiteral("かった")};
            // The negative of a word that is itself a negation (とんでもない) is no everyday form.
            if (!d.endsWith(QStringLiteral("ない"))) forms << s + QStringLiteral("くない");
            return forms;
        }
    }
    return {};
}

// How much rarer than its word a form is taken to be, in lexicon cost units:
// forms rank by their word's frequency, and a rare verb's forms fall behind
// the common words instead of crowding the lists right after it.
int formPenalty(const QString& base, const QString& form) {
    static const std::pair<const char16_t*, int> tails[] = {
        {u"ました", 300}, {u"ます", 200}, {u"たい", 300}, {u"くない", 500}, {u"かった", 300}, {u"ない", 400},
        {u"くて", 400}, {u"て", 100}, {u"で", 100}, {u"た", 300}, {u"だ", 300}, {u"く", 400}};
    for (const auto& [tail, penalty] : tails)
        if (form.endsWith(QString::fromUtf16(tail)) && form != base) return penalty;
    return 400;
}

QStringList readPhrases(const QString& path) {
    QStringList out;
    const std::optional<QString> text = readText(path);
    if (!text) return out;
    for (const QString& raw : text->split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        out << line;
    }
    return out;
}

// The kana panels of the standard board: for a kana, the panel that offers it
// and how many kana that panel offers.
struct Panel {
    QString caption;
    int offered = 0;
};
QHash<QChar, Panel> panelsOfKana() {
    QHash<QChar, Panel> out;
    for (QChar caption : vekora::StandardLayoutText) {
        const QStringList offered = vekora::PanelProcessing::offeredKana(QString(caption));
        for (const QString& k : offered) out.insert(k[0], {QString(caption), static_cast<int>(offered.size())});
    }
    return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: vekora_dictgen --edict FILE --kanjidic FILE --lexicon FILE... --phrases FILE --out FILE "
                 "[--size N] [--model LIBKKC_MODEL_FOLDER]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QString edictPath, kanjidicPath, phrasesPath, outPath, modelPath;
    QStringList lexiconPaths;
    int size = 7000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const QString val = QString::fromLocal8Bit(argv[i + 1]);
        if (opt == "--edict") edictPath = val;
        else if (opt == "--lexicon") lexiconPaths << val;
        else if (opt == "--kanjidic") kanjidicPath = val;
        else if (opt == "--phrases") phrasesPath = val;
        else if (opt == "--out") outPath = val;
        else if (opt == "--size") size = val.toInt();
        else if (opt == "--model") modelPath = val;
        else return usage();
    }
    if (argc % 2 == 0 || edictPath.isEmpty() || kanjidicPath.isEmpty() || lexiconPaths.isEmpty() || phrasesPath.isEmpty() ||
        outPath.isEmpty() || size <= 0)
        return usage();

    Lexicons lex;
    for (const QString& p : lexiconPaths) lex.read(p);
    if (lex.costs.size() != static_cast<size_t>(lexiconPaths.size())) return 1;

    // Ranked words: the phrases in their order, then the common words by cost.
    QStringList ranked;
    QSet<QString> phrases;
    for (const QString& p : readPhrases(phrasesPath)) {
        if (!isKana(p) || !usable(p)) {
            std::fprintf(stderr, "dictgen: phrase skipped: %s\n", qPrintable(p));
            continue;
        }
        ranked << *toHiragana(p);
        phrases.insert(ranked.last());
    }
    // A phrase made of a phrase, a particle and more (てれびをつけて, といれにいきたい)
    // comes after the single words: it is offered once its first word is typed,
    // and would crowd the words from the lists of the first kana.
    {
        static const QString particles = QStringLiteral("をがにはのでへとも");
        // The first word may be spelt with or without the long mark (かあてんをあけて, かーてん).
        QSet<QString> phraseKeys;
        for (const QString& p : phrases) phraseKeys.insert(longVowelKey(p));
        auto compound = [&phraseKeys](const QString& p) {
            for (qsizetype n = 2; n + 2 <= p.size(); ++n)
                if (particles.contains(p[n]) && phraseKeys.contains(longVowelKey(p.left(n)))) return true;
            return false;
        };
        QStringList single, compounds;
        for (const QString& p : ranked) (compound(p) ? compounds : single) << p;
        ranked = single + compounds;
    }
    const QHash<QChar, int> grades = readKanjiGrades(kanjidicPath);
    if (grades.isEmpty()) {
        std::fprintf(stderr, "dictgen: no kanji grades found in %s\n", qPrintable(kanjidicPath));
        return 1;
    }
    Model freq;
    if (!modelPath.isEmpty() && !freq.load(modelPath)) {
        std::fprintf(stderr, "dictgen: cannot read the model in %s\n", qPrintable(modelPath));
        return 1;
    }
    std::vector<Word> common = readEdict(edictPath, lex, grades, freq);
    if (common.empty()) {
        std::fprintf(stderr, "dictgen: no common words found in %s\n", qPrintable(edictPath));
        return 1;
    }
    QSet<QString> phraseStarts;
    for (const QString& p : phrases)
        for (qsizetype n = 2; n < p.size(); ++n) phraseStarts.insert(p.left(n));
    for (Word& w : common)
        w.fragment = phraseStarts.contains(w.text) && !phrases.contains(w.text);
    // Among equal costs the shorter word is the likelier everyday one.
    auto byRank = [](const Word& a, const Word& b) {
        if (a.fragment != b.fragment) return b.fragment;
        if (a.cost != b.cost) return a.cost < b.cost;
        if (a.text.size() != b.text.size()) return a.text.size() < b.text.size();
        return a.order < b.order;
    };
    std::sort(common.begin(), common.end(), byRank);
    // The most common verbs and adjectives bring their forms, each ranked a little after its word;
    // so do those of the phrase list, which are everyday words whatever their rank.
    // A phrase's forms rank at least as those of the last word within the budget.
    // With a model, only the verbs one wants to do bring their wish form.
    std::vector<Word> forms;
    int inflected = 0;
    int lastInflectedCost = 0;
    int withoutWish = 0;
    const std::optional<VerbUse> use = freq.empty() ? std::nullopt : std::optional<VerbUse>(std::in_place, freq);
    for (const Word& w : common) {
        const bool phrase = phrases.contains(w.text);
        if (inflected >= kInflectedWords && !phrase) continue;
        const QStringList f = inflections(w, use ? &*use : nullptr);
        if (f.isEmpty()) continue;
        if (use && f.size() < inflections(w, nullptr).size()) ++withoutWish;
        if (!phrase || inflected < kInflectedWords) lastInflectedCost = w.cost;
        if (!phrase) ++inflected;
        const int cost = std::min(w.cost, lastInflectedCost);
        for (const QString& form : f)
            forms.push_back({form, cost + formPenalty(w.text, form), w.order, {}, {}, w.fragment});
    }
    common.insert(common.end(), forms.begin(), forms.end());
    std::stable_sort(common.begin(), common.end(), byRank);
    for (const Word& w : common) ranked << w.text;

    // One spelling per word: the first ranked of the spellings that meet at one key.
    // Spellings without ー meet only exactly: こおり and こうり are two words.
    QStringList words;
    QSet<QString> seen;
    QHash<QString, bool> keyHasBar;  // long-vowel key -> whether a kept spelling of it has ー
    for (const QString& w : ranked) {
        if (static_cast<int>(words.size()) >= size) break;
        if (seen.contains(w)) continue;
        const QString key = longVowelKey(w);
        const bool bar = w.contains(u'ー');
        if (bar ? keyHasBar.contains(key) : keyHasBar.value(key, false)) continue;
        seen.insert(w);
        keyHasBar[key] = keyHasBar.value(key, false) || bar;
        words << w;
    }

    // A word comes no later than the longer words it begins: もう before
    // もういちど, so that a word typed whole is offered once its last kana is.
    // A phrase does not lift a lexicon word that merely begins it (こんにち of
    // こんにちは, さよう of さようなら): such fragments would crowd the lists.
    {
        QHash<QString, int> rank;
        for (int i = 0; i < static_cast<int>(words.size()); ++i) rank.insert(words[i], i);
        std::vector<int> key(static_cast<size_t>(words.size()));
        for (int i = 0; i < static_cast<int>(words.size()); ++i) key[static_cast<size_t>(i)] = i;
        for (int i = 0; i < static_cast<int>(words.size()); ++i)
            for (qsizetype n = 2; n < words[i].size(); ++n)
                if (const auto r = rank.constFind(words[i].left(n));
                    r != rank.cend() && (!phrases.contains(words[i]) || phrases.contains(words[i].left(n))))
                    key[static_cast<size_t>(*r)] = std::min(key[static_cast<size_t>(*r)], i);
        std::vector<int> order(static_cast<size_t>(words.size()));
        for (int i = 0; i < static_cast<int>(order.size()); ++i) order[static_cast<size_t>(i)] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int ka = key[static_cast<size_t>(a)], kb = key[static_cast<size_t>(b)];
            if (ka != kb) return ka < kb;
            if (words[a].size() != words[b].size()) return words[a].size() < words[b].size();
            return a < b;
        });
        QStringList sorted;
        for (int i : order) sorted << words[i];
        words = sorted;
    }

    // Count 1 for the highest ranked words of each pair of first kana, leaving
    // a place in the candidate list for a word of the user's.
    const QHash<QChar, Panel> panels = panelsOfKana();
    const int limit = vekora::Settings{}.CandidateLimit;
    QHash<QString, int> counted;  // first kana + panel of the second -> words with count 1
    QStringList first, rest;
    for (const QString& w : words) {
        const auto panel = panels.constFind(w[1]);
        bool room = true;
        if (panel != panels.cend()) {
            int& n = counted[QString(w[0]) + panel->caption];
            room = n < limit - panel->offered - 1;
            if (room) ++n;
        }
        (room ? first : rest) << w;
    }

    QString text;
    for (const QString& w : first) text += QStringLiteral("1:") + w + QStringLiteral("\r\n");
    for (const QString& w : rest) text += QStringLiteral("0:") + w + QStringLiteral("\r\n");
    const vekora::SjisEncoded enc = vekora::toShiftJis(text);
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    if (auto err = vekora::writeFileAtomically(outPath, enc.bytes)) {
        std::fprintf(stderr, "dictgen: cannot write %s: %s\n", qPrintable(outPath), qPrintable(*err));
        return 1;
    }
    if (use) std::printf("dictgen: %d verbs without a wish form\n", withoutWish);
    std::printf("dictgen: %lld entries (%lld with count 1) written to %s\n", static_cast<long long>(words.size()),
                static_cast<long long>(first.size()), qPrintable(outPath));
    return 0;
}
