#pragma once
// The one record of user settings: the 23-line settings file, and the
// switch-access options kept beside it.
#include "core/Options.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace vekora {

using Rgb = std::array<int, 3>;

// The standard board, column-major; blanks are ideographic spaces.
extern const QString StandardLayoutText;
// The board of the keyboard output modes; never stored.
extern const QString KeyboardLayoutText;

struct Settings {
    // Line 1 is the program's version stamp; it is computed, never taken from the file.
    int OperationMode = 5;
    int ScanInterval = 1000;
    QString VoiceSet = QStringLiteral("zirvo");
    int VoiceInterval = 250;
    // Colour entries are numbered 1..12 and live at indices 0..11: use color(entry).
    std::array<Rgb, 12> ScreenColors = {{
        {170, 170, 200}, {255, 255, 255}, {0, 0, 0}, {100, 100, 250},  // main screen
        {0, 0, 250}, {255, 255, 255}, {0, 0, 0}, {255, 90, 90},        // remote-control window
        {0, 0, 250}, {255, 255, 255}, {0, 0, 0}, {255, 90, 90},        // candidate window
    }};
    int LayoutChoice = 0;
    QString ActiveLayout = StandardLayoutText;
    QString UserLayout = StandardLayoutText;
    bool UseJoystickSwitch = true;
    double SystemWaitSeconds = 0;
    bool ShutdownOnExit = false;
    bool ClipboardCopy = false;
    bool AppendAppCode = false;
    bool BackgroundProcessing = true;
    int FeedbackSound = 0;
    bool PauseOnAxisChange = false;
    int CandidateLimit = 10;
    int DictionaryPriority = 0;
    bool ShowLogo = false;
    int VoiceOutput = 0;
    std::array<QString, 5> QuickKeywords = {QStringLiteral("ことば１"), QStringLiteral("ことば２"), QStringLiteral("ことば３"),
                                            QStringLiteral("ことば４"), QStringLiteral("ことば５")};
    bool WordLog = true;
    bool DoubleClickControl = true;

    // Stored in vekora.ini beside the settings file.
    Options options;

    // Not stored: always the fixed keyboard layout.
    QString KeyboardLayout = KeyboardLayoutText;

    Rgb& color(int entry) { return ScreenColors.at(static_cast<size_t>(entry - 1)); }
    const Rgb& color(int entry) const { return ScreenColors.at(static_cast<size_t>(entry - 1)); }

    bool operator==(const Settings&) const = default;
};

// Steps of the scan and of the internal voice's background reading, in
// milliseconds. The file and the settings screen keep whatever the carer typed,
// but a timer with an interval of 0 or less never fires: the board would freeze,
// and a frozen board is one the user cannot leave.
//
// The scan takes at least 100 ms a step: any shorter and a step ends before its
// cue or its highlight can be noticed.
inline constexpr int kMinScanStepMs = 100;
// The voice timer only needs to run: a short interval cuts each sound as the
// carer chose, so 1 ms is enough.
inline constexpr int kMinVoiceStepMs = 1;

// One scan step: ScanInterval, at least the floor.
inline int scanStepMs(const Settings& s) { return std::max(s.ScanInterval, kMinScanStepMs); }
// The first scan step after a restart of the scan timer: twice a step with
// PauseOnAxisChange, held to the range of an int rather than overflowing.
inline int firstScanStepMs(const Settings& s) {
    const std::int64_t step = scanStepMs(s);
    return static_cast<int>(std::min<std::int64_t>(s.PauseOnAxisChange ? 2 * step : step, std::numeric_limits<int>::max()));
}
// A step lengthened by extra time (the first step of a scan), held to the range of an int.
inline int withExtraMs(int stepMs, int extraMs) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{stepMs} + extraMs, std::numeric_limits<int>::max()));
}
// The interval of the voice's background timer: VoiceInterval, at least the floor.
inline int voiceTimerMs(const Settings& s) { return std::max(s.VoiceInterval, kMinVoiceStepMs); }

}  // namespace vekora
