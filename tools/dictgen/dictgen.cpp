// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the system dictionary kihon.txt from sources that know which words
// are common:
//   - our own list of everyday phrases (first, in the order given);
//   - the words that EDICT (JMdict) marks as common with "(P)", without the
//     archaic, obscure, technical and proper names;
//   - KANJIDIC's school grades of the kanji a word is written with;
//   - the morphological lexicons (mecab-ipadic, mecab-naist-jdic), whose word
//     costs order the common words (lower is more common) and tell proper names.
//
//   vekora_dictgen --edict FILE --kanjidic FILE --lexicon FILE... --phrases FILE --out FILE [--size N]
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

// How often words occur in running text: the unigrams of the word-pair model
// of Debian's libkkc-data (a marisa trie of "reading/written form" keys; 6
// bytes a key in data.1gram, the first a cost c with log10 p = -8 c / 65535).
// The model cuts verbs and adjectives into stems and endings (食べ|ます,
// 寒|い), so a word's frequency sums its spellings and its stems.
class Frequencies {
public:
    bool load(const QString& dir) {
        marisa::Trie trie;
        try {
            trie.load(QFile::encodeName(dir + QStringLiteral("/data.1gram.index")).constData());
        } catch (const marisa::Exception&) {
            return false;
        }
        QFile f(dir + QStringLiteral("/data.1gram"));
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray costs = f.readAll();
        if (costs.size() != qsizetype(trie.num_keys()) * 6) return false;
        marisa::Agent agent;
        for (std::size_t id = 0; id < trie.num_keys(); ++id) {
            agent.set_query(id);
            trie.reverse_lookup(agent);
            const QString key = QString::fromUtf8(agent.key().ptr(), static_cast<qsizetype>(agent.key().length()));
            const qsizetype slash = key.indexOf(u'/');
            if (slash <= 0) continue;
            std::uint16_t c;
            std::memcpy(&c, costs.constData() + id * 6, sizeof c);  // little-endian, as the build machines
            const double p = std::pow(10.0, -8.0 * c / 65535.0);
            p_.insert(key.left(slash) + u'/' + key.mid(slash + 1), p);
            byReading_[key.left(slash)] += p;
        }
        return !p_.isEmpty();
    }
    bool empty() const { return p_.isEmpty(); }
    // All spellings of a reading together: for words known only by their kana.
    double ofReading(const QString& reading) const { return byReading_.value(reading, 0.0); }
    double of(const QString& reading, const QString& written) const {
        return p_.value(reading + u'/' + written, 0.0);
    }

private:
    QHash<QString, double> p_;
    QHash<QString, double> byReading_;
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
double frequency(const Word& w, const Frequencies& freq) {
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
                            const Frequencies& freq) {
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

// The forms of a verb or adjective that talk needs most: polite, wish, te, past
// and negative. Nothing for other words.
QStringList inflections(const Word& w) {
    const QString& d = w.text;
    const QString stem = d.left(d.size() - 1);
    auto verb = [&](const QString& masuStem, const QString& te, const QString& ta, const QString& nai) {
        QStringList out;
        for (const char16_t* end : {u"ます", u"ました", u"たい"}) out << masuStem + QString::fromUtf16(end);
        out << te << ta;
        if (!nai.isEmpty()) out << nai;
        return out;
    };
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
    for (const QString& c : w.classes) {
        if (c == u"v1" && d.endsWith(u'る')) return verb(stem, stem + u'て', stem + u'た', stem + QStringLiteral("ない"));
        if (c == u"vk" && d.endsWith(QStringLiteral("くる"))) {
            const QString s = d.left(d.size() - 2);
            return verb(s + u'き', s + QStringLiteral("きて"), s + QStringLiteral("きた"), s + QStringLiteral("こない"));
        }
        if (c == u"vs-i" && d.endsWith(QStringLiteral("する"))) {
            const QString s = d.left(d.size() - 2);
            return verb(s + u'し', s + QStringLiteral("して"), s + QStringLiteral("した"), s + QStringLiteral("しない"));
        }
        for (const Godan& g : godan)
            if (c == QString::fromUtf16(g.cls) && d.endsWith(QChar(g.last)))
                return verb(stem + QChar(g.i), stem + QString::fromUtf16(g.te), stem + QString::fromUtf16(g.ta),
                            g.a ? stem + QChar(g.a) + QStringLiteral("ない") : QString());
        if (c == u"adj-i" && d.endsWith(u'い')) {
            // いい bends as よい.
            const QString s = d == QStringLiteral("いい") ? QStringLiteral("よ") : stem;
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
    Frequencies freq;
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
    std::vector<Word> forms;
    int inflected = 0;
    int lastInflectedCost = 0;
    for (const Word& w : common) {
        const bool phrase = phrases.contains(w.text);
        if (inflected >= kInflectedWords && !phrase) continue;
        const QStringList f = inflections(w);
        if (f.isEmpty()) continue;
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
    std::printf("dictgen: %lld entries (%lld with count 1) written to %s\n", static_cast<long long>(words.size()),
                static_cast<long long>(first.size()), qPrintable(outPath));
    return 0;
}
