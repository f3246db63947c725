// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/SpeechEngine.h"

#include "tts/SpeechText.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vekora {
namespace {

// An open_jtalk run may take up to a minute; after that it is killed and its piece counts as
// failed.
constexpr int kSynthesisTimeoutMs = 60'000;

// Warnings go to standard error, one per line, so standard output holds only the "speak:" lines
// that main prints.
void warn(const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); }

// One line of text: Open JTalk reads its input line by line.
QString oneLine(const QString& text) {
    QString t = text;
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    return t;
}

// This is the synthesis callback in synchronous mode. events->user_data is the vector that
// EspeakEngine::synthesize passes as its last argument, so each block of samples is appended to
// pcm.samples in order. Returning 0 lets synthesis go on.
int collectSamples(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0 && events) {
        auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
        if (out) out->insert(out->end(), wav, wav + count);
    }
    return 0;  // go on
}

// espeak-ng's own units: words a minute around its normal 175, and a pitch of
// 0..100 around 50, where 50 steps are an octave.
constexpr int kEspeakNormalRate = 175;
constexpr int kEspeakNormalPitch = 50;
// For example, +6 semitones gives 50 + 6 × 50/12 = 75, and +12 gives 100, the top of the range.
constexpr double kEspeakPitchPerSemitone = 50.0 / 12.0;

// Six significant digits: 1.25 is written "1.25" and 1.0/3 is written "0.333333".
QString number(double v) { return QString::number(v, 'g', 6); }

}  // namespace

VoiceShape voiceShapeOf(const Options& o) {
    // Pitch and volume are taken as whole semitones and decibels, in the field order of
    // VoiceShape.
    return {decimalValue(o.SpeechRate), double(o.SpeechPitch), double(o.SpeechVolume)};
}

void applyGain(Pcm& pcm, double gainDb) {
    // An exact 0 returns at once, so a neutral shape leaves every sample bit for bit unchanged.
    if (gainDb == 0.0) return;
    // Decibels become an amplitude factor. +6 dB gives about 1.995, so a sample of 20000 becomes
    // 39905 and is clamped to 32767.
    const double factor = std::pow(10.0, gainDb / 20.0);
    for (std::int16_t& s : pcm.samples)
        s = static_cast<std::int16_t>(std::clamp(std::lround(s * factor), -32768L, 32767L));
}

std::optional<Pcm> OpenJTalkEngine::synthesize(const QString& text) {
    // One call speaks one line of limited length: a longer text is spoken piece by
    // piece. A piece without a sound of its own (a lone "。") is left out.
    const QStringList pieces = splitForSpeech(text);
    // A single piece is returned as it is, including its failure.
    if (pieces.size() == 1) return synthesizePiece(pieces.first());
    // The whole is started from the first piece that succeeds. A failed piece only silences its
    // own part. A piece whose sample rate differs from the first is left out rather than joined.
    std::optional<Pcm> whole;
    for (const QString& piece : pieces) {
        auto pcm = synthesizePiece(piece);
        if (!pcm) continue;
        if (!whole) whole = std::move(pcm);
        else if (pcm->sampleRate == whole->sampleRate)
            whole->samples.insert(whole->samples.end(), pcm->samples.begin(), pcm->samples.end());
    }
    // If no piece succeeded, or there were no pieces (a text of only blanks), this is nothing.
    return whole;
}

std::optional<Pcm> OpenJTalkEngine::synthesizePiece(const QString& text) {
    // Each call has its own folder, which is removed when tmp goes out of scope, so calls made at
    // the same time never share in.txt or out.wav.
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        warn(QStringLiteral("open_jtalk: no temporary folder"));
        return std::nullopt;
    }
    const QString in = tmp.filePath(QStringLiteral("in.txt"));
    const QString out = tmp.filePath(QStringLiteral("out.wav"));
    {
        QFile f(in);
        // The block closes the file before open_jtalk reads it, and the text goes in as a single
        // line that ends in a newline.
        if (!f.open(QIODevice::WriteOnly) || f.write(oneLine(text).toUtf8() + '\n') < 0) {
            warn(QStringLiteral("open_jtalk: cannot write ") + in);
            return std::nullopt;
        }
    }
    QStringList args{QStringLiteral("-x"), setup_.dictionary, QStringLiteral("-m"), setup_.voice};
    // Only a shaped voice passes these, so the neutral one is spoken exactly as before.
    if (setup_.shape.rate != 1.0) args << QStringLiteral("-r") << number(setup_.shape.rate);
    if (setup_.shape.semitones != 0.0) args << QStringLiteral("-fm") << number(setup_.shape.semitones);
    // The output WAV path comes before the input file, which is the last argument.
    args << QStringLiteral("-ow") << out << in;
    QProcess p;
    // open_jtalk's error messages reach this program's standard error, while its standard output
    // is thrown away.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(setup_.program, args);
    // A timeout, a crash and a non-zero exit all count as failure. A process still running is
    // killed and given a second to end before tmp and its files are removed.
    if (!p.waitForFinished(kSynthesisTimeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(1000);
        }
        warn(QStringLiteral("open_jtalk failed: ") + p.errorString());
        return std::nullopt;
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("open_jtalk wrote no sound"));
        return std::nullopt;
    }
    // Output that parseWav cannot read gives nothing; gain is applied only to a sound that was
    // read.
    auto pcm = parseWav(f.readAll());
    if (pcm) applyGain(*pcm, setup_.shape.gainDb);
    return pcm;
}

EspeakEngine::EspeakEngine(VoiceShape shape) : shape_(shape) {
    espeak_ng_InitializePath(nullptr);
    if (espeak_ng_Initialize(nullptr) != ENS_OK) {
        warn(QStringLiteral("espeak-ng: cannot initialise"));
        return;
    }
    // In synchronous mode, espeak_ng_Synthesize returns only after the text's samples have gone
    // through collectSamples.
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
        warn(QStringLiteral("espeak-ng: cannot set up output"));
        return;
    }
    espeak_SetSynthCallback(collectSamples);
    // After any failure here ok_ stays false, so the engine exists but synthesize returns nothing.
    if (espeak_SetVoiceByName("ja") != EE_OK) {
        warn(QStringLiteral("espeak-ng: no Japanese voice"));
        return;
    }
    // Set every time: the library keeps them from an engine made before in this process.
    espeak_SetParameter(espeakRATE, int(std::lround(kEspeakNormalRate * shape_.rate)), 0);
    // For example, a rate of 1.2 gives 175 × 1.2 = 210 words a minute. Pitches beyond ±12
    // semitones are clamped to 0..100.
    espeak_SetParameter(
        espeakPITCH,
        std::clamp(int(std::lround(kEspeakNormalPitch + shape_.semitones * kEspeakPitchPerSemitone)), 0, 100), 0);
    rate_ = espeak_ng_GetSampleRate();
    // A sample rate of 0 or below also leaves the engine unusable.
    ok_ = rate_ > 0;
}

std::optional<Pcm> EspeakEngine::synthesize(const QString& text) {
    if (!ok_) return std::nullopt;
    Pcm pcm;
    pcm.sampleRate = rate_;
    const QByteArray utf8 = text.toUtf8();
    // The size counts the terminating zero of the UTF-8 text.
    const espeak_ng_STATUS st = espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                                     espeakCHARS_UTF8, nullptr, &pcm.samples);
    // The status is checked only after the library has finished with the text.
    espeak_ng_Synchronize();
    if (st != ENS_OK) {
        warn(QStringLiteral("espeak-ng: synthesis failed"));
        return std::nullopt;
    }
    applyGain(pcm, shape_.gainDb);
    return pcm;
}

std::optional<OpenJTalkEngine::Setup> findOpenJTalk(const EngineSearch& where) {
    OpenJTalkEngine::Setup s;
    s.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    s.dictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");
    // The program must be on PATH and the dictionary's sys.dic must exist at this fixed place;
    // otherwise no voice is looked for.
    if (s.program.isEmpty() || !QFileInfo(s.dictionary + QStringLiteral("/sys.dic")).isFile()) return std::nullopt;
    // Folders are tried in order: the app's own, then the extra ones, then the system one. The
    // first folder holding any .htsvoice wins, and within it the first file by name.
    QStringList dirs{where.appDir + QStringLiteral("/sys/voice")};
    dirs << where.extraVoiceDirs << QStringLiteral("/usr/share/hts-voice/nitech-jp-atr503-m001");
    for (const QString& d : dirs) {
        const QStringList voices = QDir(d).entryList({QStringLiteral("*.htsvoice")}, QDir::Files, QDir::Name);
        if (!voices.isEmpty()) {
            s.voice = d + u'/' + voices.first();
            return s;
        }
    }
    return std::nullopt;
}

std::unique_ptr<SpeechEngine> chooseSpeechEngine(const EngineSearch& where, const VoiceShape& shape) {
    if (auto jt = findOpenJTalk(where)) {
        jt->shape = shape;
        return std::make_unique<OpenJTalkEngine>(*jt);
    }
    // The espeak-ng engine is returned even when it failed to initialise; its synthesize then
    // gives nothing.
    return std::make_unique<EspeakEngine>(shape);
}

}  // namespace vekora
