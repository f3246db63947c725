// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/PlatformPorts.h"

#include "core/Options.h"
#include "platform/DesktopEntries.h"
#include "platform/FluidSynthMidi.h"
#include "platform/Lifeline.h"
#include "platform/QtClipboard.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SdlJoystickReader.h"
#include "platform/X11KeyboardKit.h"
#include "platform/X11PanelCanvas.h"
#include "program/AppDuties.h"

#include <utility>

namespace vekora {
namespace {

// Forwards every keyboard-mode call unchanged to one X11KeyboardKit built from the runtime, and
// hands out the kit's own KeyOutput as keys().
class X11KeyboardModes final : public KeyboardModePort {
public:
    explicit X11KeyboardModes(Runtime& rt) : kit_(rt) {}
    KeyOutput& keys() override { return kit_.keys(); }
    void setWindows(QWidget* fm, QWidget* f2, QWidget* frm, QLineEdit* text2) override {
        kit_.setWindows(fm, f2, frm, text2);
    }
    void ソフトボード画面設定(RuntimeTimer& timer4) override { kit_.ソフトボード画面設定(timer4); }
    void ソフトボード画面設定2() override { kit_.ソフトボード画面設定2(); }
    void ソフトボード画面設定3() override { kit_.ソフトボード画面設定3(); }

private:
    X11KeyboardKit kit_;
};

// Runs the text-to-speech program at path_ as a LinkedChild with the single argument "@run",
// passing onEnded on to the child's start.
class RudoraProgram final : public SpeechProgramPort {
public:
    RudoraProgram(QString path, QString optionsPath) : path_(std::move(path)), optionsPath_(std::move(optionsPath)) {}
    bool start(std::function<void()> onEnded) override {
        QStringList environment;
        // With an empty options path no variable is added here; otherwise the child gets one
        // "NAME=path" entry naming the options file.
        if (!optionsPath_.isEmpty()) environment << QLatin1String(kOptionsFileVariable) + u'=' + optionsPath_;
        return child_.start(path_, {QStringLiteral("@run")}, std::move(onEnded), environment);
    }
    void end() override { child_.end(); }

private:
    QString path_;
    QString optionsPath_;
    LinkedChild child_;
};

// Built in the order the program has always opened its devices: audio, then the joystick.
class DesktopPorts final : public PlatformPorts {
public:
    // Members are built in declaration order, not list order; the list follows it, so audio_
    // (default-built) comes before joystick_. The joystick's callback keeps a reference to n.rt
    // and wakes it, so the Runtime must outlive these ports.
    explicit DesktopPorts(const PortNeeds& n)
        : joystick_([&rt = n.rt] { rt.wake(); }),
          loginStart_(createLoginStart(PortSet::Desktop, n.paths)),
          duties_(n.paths, n.textToSpeech),
          keyboard_(n.rt),
          rudora_(n.paths.rudoraPath(), n.optionsPath) {}
    AudioSink& audio() override { return audio_; }
    BellPort& bell() override { return audio_; }
    // The MIDI output belongs to audio_ and lives only as long as it.
    MidiOut& midi() override { return audio_.midi(); }
    // When audio_ has no synthesizer, holding and releasing do nothing.
    void holdSoundBank() override {
        if (FluidSynthMidi* synth = audio_.synthesizer()) synth->holdLoading();
    }
    void releaseSoundBank() override {
        if (FluidSynthMidi* synth = audio_.synthesizer()) synth->releaseLoading();
    }
    JoystickReader& joystick() override { return joystick_; }
    ClipboardPort& clipboard() override { return clipboard_; }
    LoginStart& loginStart() override { return *loginStart_; }
    PowerControl& power() override { return power_; }
    KeyboardModePort& keyboard() override { return keyboard_; }
    SessionDuties& duties() override { return duties_; }
    SpeechProgramPort& speechProgram() override { return rudora_; }
    // Null when X11PanelCanvas::create() gave none, and then Qt paints the panels.
    PanelCanvas* panelCanvas() override { return canvas_.get(); }

private:
    SdlAudioOutput audio_;
    SdlJoystickReader joystick_;
    QtClipboard clipboard_;
    std::unique_ptr<LoginStart> loginStart_;
    LogindPowerControl power_;
    AppDuties duties_;
    X11KeyboardModes keyboard_;
    RudoraProgram rudora_;
    // Declared last, so it is destroyed first.
    std::unique_ptr<X11PanelCanvas> canvas_ = X11PanelCanvas::create();
};

}  // namespace

// Every null port but the clipboard and MIDI keeps a reference to the owning NullPlatformPorts,
// and each request appends one line to its calls or reads one of its public fields, so a test
// steers and checks them all through the owner alone.
struct NullPlatformPorts::Parts {
    Parts(NullPlatformPorts& o, const PortNeeds& n)
        : owner(o), keyboard(o), duties(o, n), joystick(o), power(o), audio(o), bell(o), login(o), speech(o) {}
    NullPlatformPorts& owner;

    struct Keys final : KeyOutput {
        explicit Keys(NullPlatformPorts& o) : o_(o) {}
        // A key code "Enter" is recorded as "keys:key:Enter".
        void キーボードイベント(const QString& code) override { o_.calls << QStringLiteral("keys:key:") + code; }
        void SendKeysText(const QString& text) override { o_.calls << QStringLiteral("keys:text:") + text; }
        NullPlatformPorts& o_;
    };
    struct Keyboard final : KeyboardModePort {
        explicit Keyboard(NullPlatformPorts& o) : o_(o), keys_(o) {}
        KeyOutput& keys() override { return keys_; }
        void setWindows(QWidget*, QWidget*, QWidget*, QLineEdit*) override { o_.calls << QStringLiteral("keyboard:setWindows"); }
        void ソフトボード画面設定(RuntimeTimer&) override { o_.calls << QStringLiteral("keyboard:ソフトボード画面設定"); }
        void ソフトボード画面設定2() override { o_.calls << QStringLiteral("keyboard:ソフトボード画面設定2"); }
        void ソフトボード画面設定3() override { o_.calls << QStringLiteral("keyboard:ソフトボード画面設定3"); }
        NullPlatformPorts& o_;
        Keys keys_;
    };
    struct Duties final : SessionDuties {
        Duties(NullPlatformPorts& o, const PortNeeds& n) : o_(o), tts_(n.textToSpeech) {}
        // A test makes the lock fail by setting the owner's singleInstance to false before this
        // call.
        bool acquireSingleInstance() override { return o_.singleInstance; }
        void screenSaverOff() override { o_.calls << QStringLiteral("duties:screenSaverOff"); }
        void screenSaverOn() override { o_.calls << QStringLiteral("duties:screenSaverOn"); }
        // Kept in memory only: it starts at 400 ms and returns whatever setDoubleClickTime last
        // stored.
        int doubleClickTime() override { return doubleClick_; }
        void setDoubleClickTime(int ms) override { doubleClick_ = ms; }
        // Besides recording, the SpeechProgramControl from PortNeeds is still started and ended
        // here, so it must outlive these ports.
        void startTextToSpeech() override {
            o_.calls << QStringLiteral("duties:startTextToSpeech");
            tts_.start();
        }
        void endTextToSpeech() override {
            o_.calls << QStringLiteral("duties:endTextToSpeech");
            tts_.end();
        }
        void endProcessNow() override { o_.calls << QStringLiteral("duties:endProcessNow"); }
        NullPlatformPorts& o_;
        SpeechProgramControl& tts_;
        int doubleClick_ = 400;
    };
    struct Joystick final : JoystickReader {
        explicit Joystick(NullPlatformPorts& o) : o_(o) {}
        // Copies the owner's joystickButtons at each read, so a change shows on the next poll; the
        // result is always 0.
        int readButtons(std::uint32_t& bits) override {
            bits = o_.joystickButtons;
            return 0;
        }
        NullPlatformPorts& o_;
    };
    struct Power final : PowerControl {
        explicit Power(NullPlatformPorts& o) : o_(o) {}
        void requestPowerOff() override { o_.calls << QStringLiteral("power:off"); }
        NullPlatformPorts& o_;
    };
    struct Audio final : AudioSink {
        explicit Audio(NullPlatformPorts& o) : o_(o) {}
        // Nothing plays; each request is recorded and reported as done.
        bool playWavFile(const QString& path) override {
            o_.calls << QStringLiteral("audio:") + path;
            return true;
        }
        bool playPcm(const std::vector<std::int16_t>& samples, int) override {
            // Only the sample count is recorded and the rate is ignored: 3 samples give
            // "audio:pcm:3".
            o_.calls << QStringLiteral("audio:pcm:%1").arg(samples.size());
            return true;
        }
        // Nothing ever sounds for long: every sound has ended when asked.
        bool isPlaying() override { return false; }
        // Stopping does nothing and is not recorded.
        void stop() override {}
        NullPlatformPorts& o_;
    };
    struct Bell final : BellPort {
        explicit Bell(NullPlatformPorts& o) : o_(o) {}
        // A ring of "/a.wav" every 500 ms for 3000 ms is recorded as "bell:ring:/a.wav:500:3000".
        bool ringWavFile(const QString& path, int periodMs, int limitMs) override {
            o_.calls << QStringLiteral("bell:ring:%1:%2:%3").arg(path).arg(periodMs).arg(limitMs);
            return true;
        }
        bool ringPcm(const std::vector<std::int16_t>& samples, int, int periodMs, int limitMs) override {
            o_.calls << QStringLiteral("bell:ring:pcm:%1:%2:%3").arg(samples.size()).arg(periodMs).arg(limitMs);
            return true;
        }
        void silence() override { o_.calls << QStringLiteral("bell:silence"); }
        NullPlatformPorts& o_;
    };
    // Needs no owner: it records nothing and only keeps the last text set, which text() gives
    // back.
    struct Clipboard final : ClipboardPort {
        QString text() override { return content; }
        bool setText(const QString& t) override {
            content = t;
            return true;
        }
        QString content;
    };
    struct Login final : LoginStart {
        explicit Login(NullPlatformPorts& o) : o_(o) {}
        bool enabled() override { return on; }
        // Records "login:1" or "login:0", keeps the choice in on, and always returns an empty
        // string.
        QString setEnabled(bool v) override {
            o_.calls << QStringLiteral("login:%1").arg(v ? 1 : 0);
            on = v;
            return {};
        }
        NullPlatformPorts& o_;
        bool on = false;
    };

    struct Speech final : SpeechProgramPort {
        explicit Speech(NullPlatformPorts& o) : o_(o) {}
        bool start(std::function<void()> onEnded) override {
            o_.calls << QStringLiteral("speech:start");
            // The callback is kept only when the start succeeds, so after a refused start
            // speechProgramEnds() calls nothing.
            onEnded_ = o_.speechProgramStarts ? std::move(onEnded) : nullptr;
            return o_.speechProgramStarts;
        }
        void end() override {
            o_.calls << QStringLiteral("speech:end");
            // With the callback dropped, a speechProgramEnds() after end() calls nothing.
            onEnded_ = nullptr;
        }
        NullPlatformPorts& o_;
        std::function<void()> onEnded_;
    };

    Keyboard keyboard;
    Duties duties;
    Joystick joystick;
    Power power;
    Audio audio;
    Bell bell;
    NullMidiOut midi;
    Clipboard clipboard;
    Login login;
    Speech speech;
};

// p_ is declared after calls and the other public fields, so they already exist when Parts is
// built from *this.
NullPlatformPorts::NullPlatformPorts(const PortNeeds& n) : p_(std::make_unique<Parts>(*this, n)) {}
NullPlatformPorts::~NullPlatformPorts() = default;
AudioSink& NullPlatformPorts::audio() { return p_->audio; }
BellPort& NullPlatformPorts::bell() { return p_->bell; }
MidiOut& NullPlatformPorts::midi() { return p_->midi; }
// There is no sound bank here; holding and releasing are only recorded.
void NullPlatformPorts::holdSoundBank() { calls << QStringLiteral("midi:holdSoundBank"); }
void NullPlatformPorts::releaseSoundBank() { calls << QStringLiteral("midi:releaseSoundBank"); }
JoystickReader& NullPlatformPorts::joystick() { return p_->joystick; }
ClipboardPort& NullPlatformPorts::clipboard() { return p_->clipboard; }
LoginStart& NullPlatformPorts::loginStart() { return p_->login; }
PowerControl& NullPlatformPorts::power() { return p_->power; }
KeyboardModePort& NullPlatformPorts::keyboard() { return p_->keyboard; }
SessionDuties& NullPlatformPorts::duties() { return p_->duties; }
SpeechProgramPort& NullPlatformPorts::speechProgram() { return p_->speech; }
void NullPlatformPorts::speechProgramEnds() {
    // The callback is taken out before it runs, so a second call does nothing, and a start() made
    // inside the callback installs a new one that is not wiped.
    if (auto f = std::exchange(p_->speech.onEnded_, nullptr)) f();
}

// The null choice records nothing, unlike NullPlatformPorts' own login port; any other set reads
// the XDG directories from the environment.
std::unique_ptr<LoginStart> createLoginStart(PortSet set, const AppPaths& paths) {
    struct InMemory final : LoginStart {
        bool enabled() override { return on; }
        QString setEnabled(bool v) override {
            on = v;
            return {};
        }
        bool on = false;
    };
    if (set == PortSet::Null) return std::make_unique<InMemory>();
    return std::make_unique<XdgLoginStart>(paths, XdgDirs::fromEnvironment());
}

// Any set other than Null gives the desktop ports.
std::unique_ptr<PlatformPorts> createPlatformPorts(PortSet set, const PortNeeds& needs) {
    if (set == PortSet::Null) return std::make_unique<NullPlatformPorts>(needs);
    return std::make_unique<DesktopPorts>(needs);
}

}  // namespace vekora
