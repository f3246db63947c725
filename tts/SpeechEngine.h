#pragma once
// A text-to-speech engine: Japanese text in, mono PCM out.
#include "tts/WavPcm.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vekora {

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
    EspeakEngine();
    QString name() const override { return QStringLiteral("espeak-ng"); }
    std::optional<Pcm> synthesize(const QString& text) override;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    int rate_ = 0;
};

// Where the engines and the Open JTalk voice are looked for.
struct EngineSearch {
    QString appDir;  // <app>: its sys/voice/ folder holds the voice the build fetched
    QStringList extraVoiceDirs;
};

// Finds Open JTalk with a voice; nothing when any part is missing.
std::optional<OpenJTalkEngine::Setup> findOpenJTalk(const EngineSearch& where);

// The one place where the engine is chosen: Open JTalk where it and its voice
// are installed, else espeak-ng's Japanese voice.
std::unique_ptr<SpeechEngine> chooseSpeechEngine(const EngineSearch& where);

}  // namespace vekora
