// SPDX-License-Identifier: GPL-3.0-or-later
// One kana pick's search, learning a word, and loading and saving a full
// dictionary of 10000 entries.
#include "core/AtomicFile.h"
#include "core/VirtualRuntime.h"
#include "prediction/NextWords.h"
#include "prediction/Prediction.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/fakes/RecordingPorts.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <random>

using namespace vekora;

namespace {

constexpr int kSystem = 9500;
constexpr int kEntries = Dictionary::kCapacity;

const QString kKana = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござじずぜぞだでどばびぶべぼぱぴぷぺぽ");

// 10000 random kana words, each part ordered by count as after a save.
void fillDictionary(Dictionary& d) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> len(2, 8), ch(0, static_cast<int>(kKana.size()) - 1), count(0, 5000);
    for (int e = 1; e <= kEntries; ++e) {
        QString w;
        const int n = len(rng);
        for (int i = 0; i < n; ++i) w += kKana[ch(rng)];
        d.DictWords[e] = w + QString::number(e);  // unique
        d.DictCounts[e] = count(rng);
    }
    d.SystemEntryCount = kSystem;
    d.DictEntryCount = kEntries;
    auto sortPart = [&](int first, int last) {
        std::vector<std::pair<int, QString>> p;
        for (int e = first; e <= last; ++e) p.emplace_back(d.DictCounts[e], d.DictWords[e]);
        std::stable_sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (int e = first; e <= last; ++e) std::tie(d.DictCounts[e], d.DictWords[e]) = p[e - first];
    };
    sortPart(1, kSystem);
    sortPart(kSystem + 1, kEntries);
}


// Arguments: priority, and whether the pending kana make a prefix that nothing
// matches (every entry is then read, the slowest case).
void BM_KanaPickSearch(benchmark::State& state) {
    QTemporaryDir tmp;
    VirtualRuntime rt;
    Settings settings;
    settings.DictionaryPriority = static_cast<int>(state.range(0));
    test::RecordingCues cues;
    SwitchPolling switches(rt, settings, cues, nullptr);
    NullCandidateView view;
    CandidateWindow f2(rt, settings, cues, switches, view);
    Dictionary dict(tmp.path());
    fillDictionary(dict);
    TextState text;
    text.入力文章 = state.range(1) ? QStringLiteral("んん") : QString();
    test::RecordingKeys keys;
    Prediction prediction(dict, f2, settings, text, keys);
    const QStringList offered = {QStringLiteral("か"), QStringLiteral("が")};
    for (auto _ : state) {
        for (int k = 0; k < offered.size(); ++k) {
            f2.CandidateList[k] = offered[k];
            prediction.PrefixList[k] = text.入力文章 + offered[k];
        }
        f2.p変換項目数 = static_cast<int>(offered.size());
        prediction.PrefixCount = static_cast<int>(offered.size());
        prediction.AddDictionaryWords();
        benchmark::DoNotOptimize(f2.p変換項目数);
    }
}
BENCHMARK(BM_KanaPickSearch)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A new word is compared with every entry before it is added.
void BM_LearnWord(benchmark::State& state) {
    QTemporaryDir tmp;
    Dictionary dict(tmp.path());
    fillDictionary(dict);
    dict.DictEntryCount = kEntries - 1;
    const QString word = QStringLiteral("あたらしいことば");
    for (auto _ : state) {
        dict.LearnWord(word);
        dict.DictEntryCount = kEntries - 1;
    }
}
BENCHMARK(BM_LearnWord)->Unit(benchmark::kMicrosecond);

// The two files of a full dictionary in the folder.
bool writeDictionary(const QString& dir) {
    Dictionary d(dir);
    fillDictionary(d);
    return !writeFileAtomically(d.systemPath(), Dictionary::formatLines(d.DictWords, d.DictCounts, 1, kSystem)) &&
           !writeFileAtomically(d.userPath(), Dictionary::formatLines(d.DictWords, d.DictCounts, kSystem + 1, kEntries));
}

void BM_LoadDictionary(benchmark::State& state) {
    QTemporaryDir tmp;
    if (!writeDictionary(tmp.path())) state.SkipWithError("cannot write the dictionary");
    Dictionary dict(tmp.path());
    for (auto _ : state) {
        dict.LoadDictionary();
        benchmark::DoNotOptimize(dict.DictEntryCount);
    }
    if (dict.DictEntryCount != kEntries) state.SkipWithError("the dictionary did not load whole");
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond);

// Backups, sorting, trimming to 9500 and two flushed writes.
void BM_SaveDictionary(benchmark::State& state) {
    QTemporaryDir tmp;
    if (!writeDictionary(tmp.path())) state.SkipWithError("cannot write the dictionary");
    Dictionary dict(tmp.path());
    dict.LoadDictionary();
    for (auto _ : state) {
        state.PauseTiming();
        fillDictionary(dict);
        state.ResumeTiming();
        if (dict.SaveDictionary()) state.SkipWithError("cannot write the dictionary");
    }
}
BENCHMARK(BM_SaveDictionary)->Unit(benchmark::kMillisecond);

// Building the next-word list with the learning file at its bounds (every pair
// and sentence about a small vocabulary, so that words have many followers and
// many sentences share their start) and a general model of 8000 words. The
// p99 of single builds is reported as a counter.
void BM_NextWordList(benchmark::State& state) {
    std::mt19937 rng(2);
    constexpr int kVocabulary = 600;
    auto word = [](int i) { return QStringLiteral("ことば%1").arg(i); };
    std::uniform_int_distribution<int> pick(0, kVocabulary - 1), length(2, 8);
    LearnedSpeech learned;
    while (learned.pairCount() < LearnedSpeech::kMaxPairs * 9 / 10 || learned.sentenceCount() < LearnedSpeech::kMaxSentences * 9 / 10) {
        QStringList s;
        const int n = length(rng);
        for (int i = 0; i < n; ++i) s << word(i < 2 ? pick(rng) % 20 : pick(rng));
        learned.learnSentence(s);
    }
    QByteArray model;
    for (int i = 0; i < 8000; ++i) {
        model += word(i).toUtf8();
        for (int k = 0; k < GeneralModel::kMaxNext; ++k) model += '\t' + word(pick(rng)).toUtf8();
        model += '\n';
    }
    GeneralModel general;
    general.parse(model);
    std::vector<QStringList> queries;
    for (int i = 0; i < 1000; ++i) {
        QStringList q{word(pick(rng) % 20)};
        if (i % 2) q << word(pick(rng));
        queries.push_back(q);
    }
    // Wall time, and the thread's own CPU time (which a busy machine's preemption does not inflate).
    auto cpuMicros = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    std::vector<double> wall, cpu;
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuMicros();
        const auto list = buildNextWordList(learned, general, queries[i++ % queries.size()]);
        cpu.push_back(cpuMicros() - c0);
        wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(list.size());
    }
    auto p99 = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * 99 / 100)];
    };
    if (!wall.empty()) {
        state.counters["p99_us"] = p99(wall);
        state.counters["p99_cpu_us"] = p99(cpu);
        state.counters["max_us"] = wall.back();
    }
}
BENCHMARK(BM_NextWordList)->Unit(benchmark::kMicrosecond);

}  // namespace
