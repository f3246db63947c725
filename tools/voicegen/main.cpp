// SPDX-License-Identifier: GPL-3.0-or-later
// Generates a voice set with the same speech engine rudora uses: one WAV per
// segment the internal voice needs, katto.wav and setdata.txt.
//   vekora-voicegen <out folder> [extra folder with an .htsvoice] [--dictionary FILE] [--force]
// makes the default set at build time;
//   <app>/sys/vekora-voicegen --name NAME [--rate R] [--pitch P]
// makes a carer's own set <app>/koe/NAME/ spoken R times as fast and P semitones
// higher, for the words of <app>/jisyo/kihon.txt, with a progress line.
// The segments are the board's kana and pairs and every segment of the words in
// the dictionary FILE, so that each word is spoken whole. Files made by this build
// of the tool with the same engine and shape are kept; other WAV files in the folder
// are removed, since only the first 500 of a set are ever read.
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/ShiftJis.h"
#include "output/SpeechOutput.h"
#include "prediction/Dictionary.h"
#include "tools/voicegen/VoiceSet.h"
#include "tts/SpeechEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

constexpr int kPauseMs = 150;
constexpr int kSilentSegmentMs = 60;
constexpr int kFallbackRate = 48000;
const char kStampName[] = ".voicegen-stamp";
const QString kPauseFile = QString::fromUtf16(vekora::SpeechOutput::kPauseFile);

void say(const QString& s) { std::fprintf(stderr, "voicegen: %s\n", qPrintable(s)); }

QString describe(vekora::SpeechEngine& engine, const std::optional<vekora::OpenJTalkEngine::Setup>& jt,
                 const vekora::VoiceShape& shape) {
    QString s = engine.name();
    if (jt) s += u' ' + QFileInfo(jt->voice).fileName();
    if (shape != vekora::VoiceShape{}) s += QStringLiteral(" rate %1 pitch %2").arg(shape.rate).arg(shape.semitones);
    return s;
}

// Counts the files made and shows a carer how far it is: one line rewritten in
// a terminal, a line every tenth elsewhere. The build's own set is made quietly.
class Progress {
public:
    Progress(qsizetype total, bool shown) : total_(total), shown_(shown), terminal_(isatty(fileno(stderr)) != 0) {}
    void oneMade() {
        if (!shown_) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        const qsizetype tenth = total_ > 0 ? done_ * 10 / total_ : 10;
        if (terminal_) {
            std::fprintf(stderr, "\rvoicegen: %lld/%lld files made", static_cast<long long>(done_),
                         static_cast<long long>(total_));
            if (done_ == total_) std::fputc('\n', stderr);
        } else if (tenth != shownTenth_) {
            std::fprintf(stderr, "voicegen: %lld/%lld files made\n", static_cast<long long>(done_),
                         static_cast<long long>(total_));
        }
        shownTenth_ = tenth;
        std::fflush(stderr);
    }

private:
    std::mutex mutex_;
    qsizetype total_;
    qsizetype done_ = 0;
    qsizetype shownTenth_ = 0;
    bool shown_;
    bool terminal_;
};

// A number argument within its bounds; nothing for any other text.
std::optional<double> numberArgument(const QString& text, double least, double most) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v >= least && v <= most)) return std::nullopt;
    return v;
}

// A name a voice set folder may have: one plain folder name, and not the default
// set nor the folder of the user's recorded phrases.
bool setNameUsable(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[^/\\\\.][^/\\\\]*$"));
    return plain.match(name).hasMatch() && name != QStringLiteral("zirvo") && name != QStringLiteral("phrases") &&
           name.size() <= 64;
}

int usage() {
    std::fprintf(stderr,
                 "usage: vekora-voicegen --name NAME [--rate 0.5..2.0] [--pitch -12..12]\n"
                 "       vekora-voicegen <out folder> [voice folder] [--dictionary FILE] [--force]\n");
    return 2;
}

// Whether the files in the folder were made by this build of the tool with this engine.
bool madeLikeThis(const QDir& out, const QString& stamp) {
    const QFileInfo stampFile(out.filePath(QLatin1String(kStampName)));
    if (!stampFile.exists() || stampFile.lastModified() < QFileInfo(QCoreApplication::applicationFilePath()).lastModified())
        return false;
    const auto old = vekora::readWholeFile(stampFile.filePath());
    return old && QString::fromUtf8(*old) == stamp;
}

// The entry texts of a dictionary file, read as the program reads them.
std::optional<QStringList> dictionaryWords(const QString& path) {
    const auto bytes = vekora::readWholeFile(path);
    if (!bytes) return std::nullopt;
    QStringList words;
    for (QString line : vekora::fromShiftJis(*bytes).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        QString text = vekora::Dictionary::parseLine(line).text;
        if (!text.isEmpty()) words << std::move(text);
    }
    return words;
}

bool write(const QString& path, const QByteArray& bytes) {
    if (auto err = vekora::writeFileAtomically(path, bytes)) {
        say(path + QStringLiteral(": ") + *err);
        return false;
    }
    return true;
}

double secondsOf(const QString& path) {
    const auto pcm = vekora::parseWav(vekora::readWholeFile(path).value_or(QByteArray()));
    return pcm ? pcm->seconds() : 0.0;
}

// Synthesizes the segments; a failed one stays empty. Open JTalk runs as one
// process per text, so several run side by side; espeak-ng's library has one state.
std::vector<vekora::Pcm> synthesizeAll(const QStringList& segs, vekora::SpeechEngine& engine,
                                       const std::optional<vekora::OpenJTalkEngine::Setup>& jt, Progress& progress) {
    std::vector<vekora::Pcm> made(static_cast<size_t>(segs.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&](vekora::SpeechEngine& e) {
        for (qsizetype i; (i = next.fetch_add(1)) < segs.size();) {
            if (auto raw = e.synthesize(vekora::voicegen::engineText(segs[i])))
                made[static_cast<size_t>(i)] = vekora::voicegen::trimAndLevel(*raw);
            progress.oneMade();
        }
    };
    const int workers = jt ? std::clamp(QThread::idealThreadCount(), 1, 8) : 1;
    if (workers == 1) {
        work(engine);
        return made;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t)
        threads.emplace_back([&] {
            vekora::OpenJTalkEngine own(*jt);
            work(own);
        });
    for (auto& t : threads) t.join();
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    QStringList args = app.arguments().mid(1);
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    // An option's value; false when the option is given without one.
    const auto take = [&args](const QString& option, QString& value) {
        const qsizetype at = args.indexOf(option);
        if (at < 0) return true;
        if (at + 1 >= args.size()) return false;
        value = args.takeAt(at + 1);
        args.removeAt(at);
        return true;
    };
    QString dictionary, setName, rateText, pitchText;
    if (!take(QStringLiteral("--dictionary"), dictionary) || !take(QStringLiteral("--name"), setName) ||
        !take(QStringLiteral("--rate"), rateText) || !take(QStringLiteral("--pitch"), pitchText))
        return usage();
    vekora::VoiceShape shape;
    if (!rateText.isEmpty()) {
        const auto rate = numberArgument(rateText, 0.5, 2.0);
        if (!rate) return usage();
        shape.rate = *rate;
    }
    if (!pitchText.isEmpty()) {
        const auto pitch = numberArgument(pitchText, -12, 12);
        if (!pitch) return usage();
        shape.semitones = *pitch;
    }
    vekora::EngineSearch where;
    QString displayName;
    if (!setName.isEmpty()) {
        // A carer's set, beside the others in the program folder (the user's own when installed).
        if (!args.isEmpty() || !dictionary.isEmpty()) return usage();
        if (!setNameUsable(setName)) {
            say(QStringLiteral("\"%1\" cannot name a voice set: one folder name, not zirvo").arg(setName));
            return 2;
        }
        const QString exeApp = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        const vekora::AppPaths paths = vekora::AppPaths::resolve(exeApp, vekora::AppPaths::userDataHome());
        if (!paths.unusable().isEmpty()) {
            say(paths.unusable());
            return 1;
        }
        args << paths.koeDir() + u'/' + setName;
        dictionary = paths.jisyoDir() + QStringLiteral("/kihon.txt");
        where.appDir = exeApp;  // the voice that came with the programs
        displayName = QStringLiteral("%1（速さ %2・高さ %3）")
                          .arg(setName, QString::number(shape.rate, 'f', 2),
                               (shape.semitones > 0 ? QStringLiteral("+") : QString()) + QString::number(shape.semitones));
    } else if (shape != vekora::VoiceShape{}) {
        return usage();  // the default set is spoken as the engine speaks
    }
    if (args.isEmpty()) return usage();
    QDir out(args.at(0));
    QDir().mkpath(out.path());
    if (where.appDir.isEmpty()) where.appDir = QDir::cleanPath(out.path() + QStringLiteral("/../.."));  // <app>/koe/zirvo
    if (args.size() > 1) where.extraVoiceDirs << args.at(1);

    using namespace vekora::voicegen;
    QStringList words;
    if (!dictionary.isEmpty()) {
        const auto read = dictionaryWords(dictionary);
        if (!read) {
            say(QStringLiteral("cannot read the dictionary ") + dictionary);
            return 1;
        }
        words = *read;
    }
    QStringList unspeakable;
    const QStringList wanted = segmentsFor(words, &unspeakable);
    if (!unspeakable.isEmpty())
        say(QStringLiteral("%1 words hold characters no voice file can speak, such as %2")
                .arg(unspeakable.size())
                .arg(unspeakable.mid(0, 5).join(u' ')));
    // The internal voice reads only the first files of a set; every one must count.
    if (wanted.size() + 1 > vekora::SpeechOutput::kMaxVoiceFiles) {
        say(QStringLiteral("%1 segments and the pause file are more than the %2 files a voice set may hold")
                .arg(wanted.size())
                .arg(vekora::SpeechOutput::kMaxVoiceFiles));
        return 1;
    }

    auto jt = vekora::findOpenJTalk(where);
    if (jt) jt->shape = shape;
    const auto engine = vekora::chooseSpeechEngine(where, shape);
    const QString stamp = describe(*engine, jt, shape);
    const bool keep = !force && madeLikeThis(out, stamp);
    if (!keep) out.remove(QLatin1String(kStampName));  // an interrupted run must not pass for complete

    QSet<QString> wantedFiles{kPauseFile};
    for (const QString& seg : wanted) wantedFiles.insert(seg + QStringLiteral(".wav"));
    int removed = 0;
    for (const QString& name : out.entryList({QStringLiteral("*.wav")}, QDir::Files))
        if (!wantedFiles.contains(name) && out.remove(name)) ++removed;

    QStringList todo;
    for (const QString& seg : wanted)
        if (!keep || !out.exists(seg + QStringLiteral(".wav"))) todo << seg;
    const bool complete = out.exists(QStringLiteral("setdata.txt")) && out.exists(kPauseFile);
    if (keep && todo.isEmpty() && removed == 0 && complete) return 0;
    say(QStringLiteral("making %1 of %2 voice files with %3").arg(todo.size()).arg(wanted.size()).arg(stamp));

    QStringList voiced;
    for (const QString& seg : todo)
        if (!isSilentSegment(seg)) voiced << seg;
    Progress progress(voiced.size(), !setName.isEmpty());
    const std::vector<vekora::Pcm> made = synthesizeAll(voiced, *engine, jt, progress);

    int failed = 0;
    int rate = 0;
    for (qsizetype i = 0; i < voiced.size(); ++i) {
        const vekora::Pcm& pcm = made[static_cast<size_t>(i)];
        if (pcm.samples.empty()) {
            say(QStringLiteral("no sound for ") + voiced[i]);
            ++failed;
            continue;
        }
        rate = pcm.sampleRate;
        if (!write(out.filePath(voiced[i] + QStringLiteral(".wav")), vekora::toWav(pcm))) ++failed;
    }
    double longest = 0;
    for (const QString& seg : wanted) {
        if (isSilentSegment(seg)) continue;
        const QString path = out.filePath(seg + QStringLiteral(".wav"));
        if (rate == 0) {
            if (const auto pcm = vekora::parseWav(vekora::readWholeFile(path).value_or(QByteArray()))) rate = pcm->sampleRate;
        }
        longest = std::max(longest, secondsOf(path));
    }
    if (rate <= 0) rate = kFallbackRate;
    for (const QString& seg : todo)
        if (isSilentSegment(seg) && !write(out.filePath(seg + QStringLiteral(".wav")), vekora::toWav(silence(rate, kSilentSegmentMs))))
            ++failed;
    if (!write(out.filePath(kPauseFile), vekora::toWav(silence(rate, kPauseMs)))) ++failed;

    // The internal voice speaks one file per interval, and a file holds one kana,
    // which an engine hardly shortens: the pace of a set is its interval, so a
    // set made faster or slower takes its interval divided by the rate (a file
    // longer than that is cut by the next, as any sound is).
    const int interval = shape.rate == 1.0 ? intervalFor(longest)
                                           : std::max(1, int(std::lround(intervalFor(longest) / shape.rate)));
    const QString name = !displayName.isEmpty() ? displayName
                         : engine->name() == QStringLiteral("open_jtalk") ? QStringLiteral("標準の声（Open JTalk）")
                                                                         : QStringLiteral("標準の声（eSpeak NG）");
    const QString setdata = QStringLiteral("Vekora voice set\r\n") + name + QStringLiteral("\r\n") +
                            QString::number(interval) + QStringLiteral("\r\n");
    if (!write(out.filePath(QStringLiteral("setdata.txt")), vekora::toShiftJis(setdata).bytes)) ++failed;
    if (failed) {
        say(QStringLiteral("%1 files could not be made").arg(failed));
        return 1;
    }
    write(out.filePath(QLatin1String(kStampName)), stamp.toUtf8());
    say(QStringLiteral("%1 files made, %2 kept, %3 removed in %4 s; longest %5 ms, interval %6 ms")
            .arg(todo.size())
            .arg(wanted.size() - todo.size())
            .arg(removed)
            .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
            .arg(longest * 1000, 0, 'f', 0)
            .arg(interval));
    return 0;
}
