// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text-to-speech engine: Japanese text in, mono PCM out.
#include "core/Options.h"
#include "tts/WavPcm.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vekora {

// How the voice is shaped: the speed (1.0 as the engine speaks), the pitch in
// semitones and the loudness in decibels. The neutral shape leaves the engine
// exactly as it is.
struct VoiceShape {
    double rate = 1.0;
    double semitones = 0.0;
    double gainDb = 0.0;
    bool operator==(const VoiceShape&) const = default;
};

// The shape the options SpeechRate, SpeechPitch and SpeechVolume ask for.
VoiceShape voiceShapeOf(const Options& o);

// Scales the samples by gainDb, clipping what would overflow. A gain of 0 leaves them untouched.
void applyGain(Pcm& pcm, double gainDb);

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    virtual QString name() const = 0;
    // Nothing when the engine failed; a warning has then gone to standard error.
    virtual std::optional<Pcm> synthesize(const QString& text) = 0;
};

// Open JTalk, run as a program with an argument list; the text goes through a
// temporary file. Calls from several threads at once are safe.
class OpenJTalkEngine final : public SpeechEngine {
public:
    struct Setup {
        QString program;     // open_jtalk
        QString dictionary;  // the naist-jdic folder
        QString voice;       // the .htsvoice file
        VoiceShape shape;
    };
    explicit OpenJTalkEngine(Setup setup) : setup_(std::move(setup)) {}
    QString name() const override { return QStringLiteral("open_jtalk"); }
    std::optional<Pcm> synthesize(const QString& text) override;

private:
    std::optional<Pcm> synthesizePiece(const QString& text);

    Setup setup_;
};

// espeak-ng's library with its Japanese voice.
class EspeakEngine final : public SpeechEngine {
public:
    explicit EspeakEngine(VoiceShape shape = {});
    QString name() const override { return QStringLiteral("espeak-ng"); }
    std::optional<Pcm> synthesize(const QString& text) override;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    int rate_ = 0;
    VoiceShape shape_;
};

// Where the engines and the Open JTalk voice are looked for.
struct EngineSearch {
    QString appDir;  // <app>: its sys/voice/ folder holds the voice the build fetched
    QStringList extraVoiceDirs;
};

// Finds Open JTalk with a voice; nothing when any part is missing.
std::optional<OpenJTalkEngine::Setup> findOpenJTalk(const EngineSearch& where);

// The one place where the engine is chosen: Open JTalk where it and its voice
// are installed, else espeak-ng's Japanese voice; either speaks in `shape`.
std::unique_ptr<SpeechEngine> chooseSpeechEngine(const EngineSearch& where, const VoiceShape& shape = {});

}  // namespace vekora
