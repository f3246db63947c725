// SPDX-License-Identifier: GPL-3.0-or-later
// rudora: speaks text for vekora. "@run" serves requests on the clipboard until
// the board that started it ends it (or, started by hand, until an EndRequest);
// any other command line is spoken once.
#include "core/QtRuntime.h"
#include "platform/Lifeline.h"
#include "platform/QtClipboard.h"
#include "platform/SdlAudioOutput.h"
#include "tts/EngineSpeaker.h"
#include "tts/RudoraServer.h"
#include "tts/SpeechEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

// One line on standard output per text spoken: what a person hears, for logs and tests.
class AnnouncingSpeaker final : public vekora::Speaker {
public:
    explicit AnnouncingSpeaker(vekora::Speaker& inner) : inner_(inner) {}
    void speak(const QString& text) override {
        std::printf("speak: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        inner_.speak(text);
    }
    bool busy() override { return inner_.busy(); }

private:
    vekora::Speaker& inner_;
};

// <app> is the folder above the one rudora lies in (<app>/sys/rudora).
QString appDirOf(const QString& exeDir) { return QDir::cleanPath(exeDir + QStringLiteral("/..")); }

QString commandLine(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
    return words.join(u' ');
}

}  // namespace

int main(int argc, char** argv) {
    const QString line = commandLine(argc, argv);
    const bool server = line == QStringLiteral("@run");
    // Before the application starts its threads; -1 when no board started us.
    const int lifeline = vekora::takeLifeline();

    // Only the server needs the clipboard, and so a window system.
    std::unique_ptr<QCoreApplication> app;
    if (server)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    vekora::QtRuntime rt;
    vekora::SdlAudioOutput::Options audioOptions;
    audioOptions.soundFont.clear();  // speech only: no MIDI synthesizer to load
    audioOptions.bufferFrames = 1024;
    vekora::SdlAudioOutput audio(audioOptions);
    const QString appDir = appDirOf(QCoreApplication::applicationDirPath());
    // The voice the carer chose: the board names its options file, a trial on the
    // settings screen a file of the values on screen; by hand, the folder's own.
    QString optionsPath = qEnvironmentVariable(vekora::kOptionsFileVariable);
    if (optionsPath.isEmpty()) optionsPath = appDir + QStringLiteral("/sys/vekora.ini");
    const vekora::VoiceShape shape = vekora::voiceShapeOf(vekora::OptionsFile(optionsPath).load());
    const auto engine = vekora::chooseSpeechEngine({appDir, {}}, shape);
    vekora::EngineSpeaker engineSpeaker(rt, *engine, audio);
    AnnouncingSpeaker speaker(engineSpeaker);

    if (!server) {
        vekora::speakOnce(rt, speaker, line);
        return 0;
    }
    vekora::QtClipboard clipboard;
    vekora::RudoraServer rudora(rt, clipboard, speaker);
    rudora.setLinkedToBoard(lifeline >= 0);
    // The board ends this program through the link, and a board that was killed
    // ends it too: without this watch rudora would go on taking whatever the user
    // copies that begins with "@".
    vekora::LifelineWatch boardWatch(lifeline, [&rudora] { rudora.boardGone(); });
    rudora.run();
    // Returning destroys the application object, which on X11 hands the clipboard
    // text to a running clipboard manager.
    return 0;
}
