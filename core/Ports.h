// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small interfaces to the platform that the logic talks through. Each has a real
// adapter (platform/, output/) and a recording fake (tests/fakes/).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace vekora {

// Starting the board at the user's login. The desktop session keeps it (an autostart
// entry), not the settings files.
class LoginStart {
public:
    virtual ~LoginStart() = default;
    virtual bool enabled() = 0;
    // Returns an error text, empty on success.
    virtual QString setEnabled(bool on) = 0;
};

// Key output into the foreground program (keyboard output modes).
class KeyOutput {
public:
    virtual ~KeyOutput() = default;
    // One key code of the board ("あ", "が", "変換", "Ent", "漢字", ...) as key strokes.
    virtual void キーボードイベント(const QString& code) = 0;
    // Types the text into the foreground window and returns once it has been processed.
    virtual void SendKeysText(const QString& text) = 0;
};

// Types nowhere.
class NullKeyOutput final : public KeyOutput {
public:
    void キーボードイベント(const QString&) override {}
    void SendKeysText(const QString&) override {}
};

// Whether the session is ending (the main screen's end was asked for).
class SessionEnd {
public:
    virtual ~SessionEnd() = default;
    virtual bool endRequested() const = 0;
};

// The clipboard's plain text.
class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    virtual QString text() = 0;
    // False when the clipboard could not be taken.
    virtual bool setText(const QString& text) = 0;
};

// The one audio output: a single WAV channel (a new sound cuts the one playing),
// mixed with the MIDI synthesizer.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Starts a WAV file; false when it cannot be read or played.
    virtual bool playWavFile(const QString& path) = 0;
    // Starts mono 16-bit samples at the given rate on the same channel.
    virtual bool playPcm(const std::vector<std::int16_t>& samples, int sampleRate) = 0;
    virtual bool isPlaying() = 0;
    virtual void stop() = 0;
};

// The call bell: a loud sound that the audio side repeats by itself until it is
// silenced or its time is up, at full volume and over every other sound, so it
// goes on while the board's thread is busy.
class BellPort {
public:
    virtual ~BellPort() = default;
    // Starts the WAV file every periodMs for limitMs (in place of a bell already
    // ringing); false when the file cannot be read or played.
    virtual bool ringWavFile(const QString& path, int periodMs, int limitMs) = 0;
    // The same with mono 16-bit samples at the given rate.
    virtual bool ringPcm(const std::vector<std::int16_t>& samples, int sampleRate, int periodMs, int limitMs) = 0;
    virtual void silence() = 0;
};

// Starting other programs, without a shell: arguments are a list.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual bool startDetached(const QString& program, const QStringList& args, bool minimized) = 0;
};

}  // namespace vekora
