// Builds the system dictionary kihon.txt from sources that know which words
// are common:
//   - our own list of everyday phrases (first, in the order given);
//   - the words that EDICT (JMdict) marks as common with "(P)", without the
//     archaic, obscure, technical and proper names;
//   - the morphological lexicons (mecab-ipadic, mecab-naist-jdic), whose word
//     costs order the common words (lower is more common) and tell proper names.
//
//   vekora_dictgen --edict FILE --lexicon FILE... --phrases FILE --out FILE [--size N]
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
#include <iconv.h>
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

    // A name in some lexicon that is likelier as a name than as a common word there.
    bool properName(const QString& surface) const {
        for (size_t i = 0; i < properCosts.size(); ++i) {
            const auto p = properCosts[i].constFind(surface);
            if (p != properCosts[i].cend() && *p < commonCosts[i].value(surface, kUnknownCost * 2)) return true;
        }
        return false;
    }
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

struct Word {
    QString text;
    int cost;
    int order;  // position in the source, for a reproducible tie-break
};

// The common words of EDICT, as usable readings with their lexicon cost.
std::vector<Word> readEdict(const QString& path, const Lexicons& lex) {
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

        bool rejected = false;
        bool first = true;
        bool bound = true;
        for (auto m = tagRe.globalMatch(gloss); m.hasNext();) {
            const QStringList tags = m.next().captured(1).split(u',');
            for (const QString& t : tags) {
                if (rejectedTags().contains(t)) rejected = true;
                if (first && !boundPartsOfSpeech().contains(t)) bound = false;
            }
            first = false;
        }
        if (rejected || bound || lex.properName(surface)) continue;
        // A word of many senses and glosses is a basic one: EDICT's entries for
        // する, かける or いく run long, those of rare words short. Loanwords,
        // common in writing, are seldom needed in talk.
        const int glosses = std::min(static_cast<int>(gloss.count(u'/')), kGlossCap);
        const bool loanword = std::all_of(surface.cbegin(), surface.cend(),
                                          [](QChar c) { return isKatakana(c.unicode()) || c == u'ー'; });
        const int score = lex.cost(surface, *hira) - kGlossWeight * glosses + (loanword ? kLoanwordPenalty : 0);
        out.push_back({*hira, score, order++});
    }
    return out;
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
                 "usage: vekora_dictgen --edict FILE --lexicon FILE... --phrases FILE --out FILE [--size N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QString edictPath, phrasesPath, outPath;
    QStringList lexiconPaths;
    int size = 7000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const QString val = QString::fromLocal8Bit(argv[i + 1]);
        if (opt == "--edict") edictPath = val;
        else if (opt == "--lexicon") lexiconPaths << val;
        else if (opt == "--phrases") phrasesPath = val;
        else if (opt == "--out") outPath = val;
        else if (opt == "--size") size = val.toInt();
        else return usage();
    }
    if (argc % 2 == 0 || edictPath.isEmpty() || lexiconPaths.isEmpty() || phrasesPath.isEmpty() ||
        outPath.isEmpty() || size <= 0)
        return usage();

    Lexicons lex;
    for (const QString& p : lexiconPaths) lex.read(p);
    if (lex.costs.size() != static_cast<size_t>(lexiconPaths.size())) return 1;

    // Ranked words: the phrases in their order, then the common words by cost.
    QStringList ranked;
    for (const QString& p : readPhrases(phrasesPath)) {
        if (!isKana(p) || !usable(p)) {
            std::fprintf(stderr, "dictgen: phrase skipped: %s\n", qPrintable(p));
            continue;
        }
        ranked << *toHiragana(p);
    }
    std::vector<Word> common = readEdict(edictPath, lex);
    if (common.empty()) {
        std::fprintf(stderr, "dictgen: no common words found in %s\n", qPrintable(edictPath));
        return 1;
    }
    // Among equal costs the shorter word is the likelier everyday one.
    std::sort(common.begin(), common.end(), [](const Word& a, const Word& b) {
        if (a.cost != b.cost) return a.cost < b.cost;
        if (a.text.size() != b.text.size()) return a.text.size() < b.text.size();
        return a.order < b.order;
    });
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
