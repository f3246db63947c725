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
// both words must be words of the system dictionary (or particles), so that the list offers the board's own words. The end of a
// sentence becomes ♪. Output: one line per word, its best next words by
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
    const qsizetype bigramCount = bigrams->size() / 12;
    for (qsizetype r = 0; r < bigramCount; ++r) {
        const char* p = bigrams->constData() + r * 12;
        const std::uint32_t next = little<std::uint32_t>(p), prev = little<std::uint32_t>(p + 4);
        if (next >= n || prev >= n || !boardWord(reading[prev]) || !nextWord(reading[next])) continue;
        score[reading[prev]][reading[next]] += std::pow(10.0, uni[prev] + logProb(little<std::uint16_t>(p + 8)));
    }
    QStringList out;
    for (auto it = score.cbegin(); it != score.cend(); ++it) {
        std::vector<std::pair<double, QString>> next;
        for (auto jt = it->cbegin(); jt != it->cend(); ++jt) next.emplace_back(*jt, jt.key());
        std::sort(next.begin(), next.end(), [](const auto& x, const auto& y) {
            return x.first != y.first ? x.first > y.first : x.second < y.second;
        });
        QString line = it.key();
        for (std::size_t k = 0; k < next.size() && k < kNextKept; ++k) line += u'\t' + next[k].second;
        out << line;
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
