// Generates the default voice set: one WAV per kana and kana pair, katto.wav and
// setdata.txt, with the same speech engine rudora uses.
//   vekora_voicegen <out folder> [extra folder with an .htsvoice] [--force]
// Skips the work when the folder already holds a set made by this build of the
// tool with the same engine.
#include "core/AtomicFile.h"
#include "core/ShiftJis.h"
#include "tools/voicegen/VoiceSet.h"
#include "tts/SpeechEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kPauseMs = 150;
const char kStampName[] = ".voicegen-stamp";

QString describe(vekora::SpeechEngine& engine, const std::optional<vekora::OpenJTalkEngine::Setup>& jt) {
    QString s = engine.name();
    if (jt) s += u' ' + QFileInfo(jt->voice).fileName();
    return s + QStringLiteral(" segments=%1").arg(vekora::voicegen::segments().size());
}

bool upToDate(const QDir& out, const QString& stamp) {
    const QFileInfo stampFile(out.filePath(QLatin1String(kStampName)));
    if (!stampFile.exists() || stampFile.lastModified() < QFileInfo(QCoreApplication::applicationFilePath()).lastModified())
        return false;
    const auto old = vekora::readWholeFile(stampFile.filePath());
    if (!old || QString::fromUtf8(*old) != stamp) return false;
    if (!out.exists(QStringLiteral("setdata.txt")) || !out.exists(QStringLiteral("katto.wav"))) return false;
    for (const QString& seg : vekora::voicegen::segments())
        if (!out.exists(seg + QStringLiteral(".wav"))) return false;
    return true;
}

bool write(const QString& path, const QByteArray& bytes) {
    if (auto err = vekora::writeFileAtomically(path, bytes)) {
        std::fprintf(stderr, "voicegen: %s: %s\n", qPrintable(path), qPrintable(*err));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: vekora_voicegen <out folder> [voice folder] [--force]\n");
        return 2;
    }
    const QDir out(args.at(0));
    QDir().mkpath(out.path());
    vekora::EngineSearch where;
    where.appDir = QDir::cleanPath(out.path() + QStringLiteral("/../.."));  // <app>/koe/zirvo
    if (args.size() > 1) where.extraVoiceDirs << args.at(1);

    const auto jt = vekora::findOpenJTalk(where);
    const auto engine = vekora::chooseSpeechEngine(where);
    const QString stamp = describe(*engine, jt);
    if (!force && upToDate(out, stamp)) return 0;
    std::fprintf(stderr, "voicegen: making the voice set with %s\n", qPrintable(stamp));

    using namespace vekora::voicegen;
    double longest = 0;
    int rate = 0;
    int failed = 0;
    for (const QString& seg : segments()) {
        vekora::Pcm pcm;
        if (isSilentSegment(seg)) {
            pcm = silence(rate > 0 ? rate : 48000, 60);
        } else {
            const auto raw = engine->synthesize(engineText(seg));
            if (raw) pcm = trimAndLevel(*raw);
            if (pcm.samples.empty()) {
                std::fprintf(stderr, "voicegen: no sound for %s\n", qPrintable(seg));
                ++failed;
                continue;
            }
            rate = pcm.sampleRate;
            longest = std::max(longest, pcm.seconds());
        }
        if (!write(out.filePath(seg + QStringLiteral(".wav")), vekora::toWav(pcm))) ++failed;
    }
    if (!write(out.filePath(QStringLiteral("katto.wav")), vekora::toWav(silence(rate > 0 ? rate : 48000, kPauseMs))))
        ++failed;

    const int interval = intervalFor(longest);
    const QString name = engine->name() == QStringLiteral("open_jtalk") ? QStringLiteral("標準の声（Open JTalk）")
                                                                        : QStringLiteral("標準の声（eSpeak NG）");
    const QString setdata = QStringLiteral("Vekora voice set\r\n") + name + QStringLiteral("\r\n") +
                            QString::number(interval) + QStringLiteral("\r\n");
    if (!write(out.filePath(QStringLiteral("setdata.txt")), vekora::toShiftJis(setdata).bytes)) ++failed;
    if (failed) {
        std::fprintf(stderr, "voicegen: %d files could not be made\n", failed);
        return 1;
    }
    write(out.filePath(QLatin1String(kStampName)), stamp.toUtf8());
    std::fprintf(stderr, "voicegen: %lld files, longest %.0f ms, interval %d ms\n",
                 static_cast<long long>(segments().size()), longest * 1000, interval);
    return 0;
}
