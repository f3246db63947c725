// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one record of user settings: the 23-line settings file, and the
// switch-access options kept beside it.
#include "core/Modes.h"
#include "core/Options.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <variant>

namespace vekora {

using Rgb = std::array<int, 3>;
// Colour entries 1..12 at indices 0..11: four per window (background, panel,
// text, selection) for the main screen, the remote-control window and the
// candidate window.
using ScreenColorTable = std::array<Rgb, 12>;
using QuickKeywordList = std::array<QString, 5>;

// The standard board, column-major; blanks are ideographic spaces.
extern const QString StandardLayoutText;
// The board of the keyboard output modes; never stored.
extern const QString KeyboardLayoutText;

inline constexpr ScreenColorTable kDefaultScreenColors = {{
    {170, 170, 200}, {255, 255, 255}, {0, 0, 0}, {100, 100, 250},  // main screen
    {0, 0, 250}, {255, 255, 255}, {0, 0, 0}, {255, 90, 90},        // remote-control window
    {0, 0, 250}, {255, 255, 255}, {0, 0, 0}, {255, 90, 90},        // candidate window
}};
inline const QuickKeywordList kDefaultQuickKeywords = {QStringLiteral("ことば１"), QStringLiteral("ことば２"),
                                                       QStringLiteral("ことば３"), QStringLiteral("ことば４"),
                                                       QStringLiteral("ことば５")};

// How an item is written in the settings file.
enum class SettingKind {
    Long,      // decimal, a minus sign when negative
    Boolean,   // #TRUE# or #FALSE#
    Double,    // decimal with a full stop, whatever the locale
    String,    // in double quotes
    Layout,    // a layout string in double quotes, every cell kept in place
    Colours,   // the twelve colour entries: three lines of twelve Longs
    Keywords,  // the five quick keywords: five lines of one string
};

template <SettingKind K> struct SettingValue;
template <> struct SettingValue<SettingKind::Long> { using type = int; };
template <> struct SettingValue<SettingKind::Boolean> { using type = bool; };
template <> struct SettingValue<SettingKind::Double> { using type = double; };
template <> struct SettingValue<SettingKind::String> { using type = QString; };
template <> struct SettingValue<SettingKind::Layout> { using type = QString; };
template <> struct SettingValue<SettingKind::Colours> { using type = ScreenColorTable; };
template <> struct SettingValue<SettingKind::Keywords> { using type = QuickKeywordList; };

// The values a setting means something for. The file keeps whatever it holds;
// the range says which choices exist (the buttons of the settings screen).
struct SettingRange {
    int minimum = 0;
    int maximum = 0;
    bool bounded = false;
    constexpr int count() const { return maximum - minimum + 1; }
};
constexpr SettingRange Range(int minimum, int maximum) { return {minimum, maximum, true}; }
inline constexpr SettingRange NoRange{};

// The settings file, in file order: one X per item. Line 1 is the version
// stamp, computed, never taken from the file. Items that share a line are
// written on it in this order, separated by commas. This table drives the
// fields and their defaults, reading, writing and the tools of the tests.
//
// X(name, line, kind, default, range)
#define VEKORA_SETTINGS(X)                                                                                                       \
    X(OperationMode, 2, Long, operationMode::XYScan, Range(operationMode::First, operationMode::Last))                           \
    X(ScanInterval, 3, Long, 1000, NoRange)                                                                                      \
    X(VoiceSet, 4, String, QStringLiteral("zirvo"), NoRange)                                                                     \
    X(VoiceInterval, 5, Long, 250, NoRange)                                                                                      \
    X(ScreenColors, 6, Colours, kDefaultScreenColors, NoRange)                                                                   \
    X(LayoutChoice, 9, Long, 0, Range(0, 1))                                                                                     \
    X(ActiveLayout, 9, Layout, StandardLayoutText, NoRange)                                                                      \
    X(UserLayout, 9, Layout, StandardLayoutText, NoRange)                                                                        \
    X(UseJoystickSwitch, 10, Boolean, true, NoRange)                                                                             \
    X(SystemWaitSeconds, 11, Double, 0.0, NoRange)                                                                               \
    X(ShutdownOnExit, 12, Boolean, false, NoRange)                                                                               \
    X(ClipboardCopy, 13, Boolean, false, NoRange)                                                                                \
    X(AppendAppCode, 13, Boolean, false, NoRange)                                                                                \
    X(BackgroundProcessing, 13, Boolean, true, NoRange)                                                                          \
    X(FeedbackSound, 14, Long, feedbackSound::WavCues, Range(feedbackSound::First, feedbackSound::Last))                         \
    X(PauseOnAxisChange, 14, Boolean, false, NoRange)                                                                            \
    X(CandidateLimit, 15, Long, 10, NoRange)                                                                                     \
    X(DictionaryPriority, 15, Long, dictionaryPriority::ByFrequency, Range(dictionaryPriority::First, dictionaryPriority::Last)) \
    X(ShowLogo, 16, Boolean, false, NoRange)                                                                                     \
    X(VoiceOutput, 16, Long, voiceOutput::InternalVoice, Range(voiceOutput::First, voiceOutput::Last))                           \
    X(QuickKeywords, 17, Keywords, kDefaultQuickKeywords, NoRange)                                                               \
    X(WordLog, 22, Boolean, true, NoRange)                                                                                       \
    X(DoubleClickControl, 23, Boolean, true, NoRange)

inline constexpr int kSettingsFileLines = 23;

// The pause after every cue blocks input for its length: a longer one in the
// file reads as the default (one stderr line), or the board seems dead.
inline constexpr double kSystemWaitSecondsMax = 5.0;

struct Settings {
#define VEKORA_SETTING_FIELD(name, line, kind, def, range) SettingValue<SettingKind::kind>::type name = def;
    VEKORA_SETTINGS(VEKORA_SETTING_FIELD)
#undef VEKORA_SETTING_FIELD

    // Stored in vekora.ini beside the settings file.
    Options options;

    // Not stored: always the fixed keyboard layout.
    QString KeyboardLayout = KeyboardLayoutText;

    Rgb& color(int entry) { return ScreenColors.at(static_cast<size_t>(entry - 1)); }
    const Rgb& color(int entry) const { return ScreenColors.at(static_cast<size_t>(entry - 1)); }

    bool operator==(const Settings&) const = default;
};

// One item of the table, for code that walks every setting.
using SettingField = std::variant<int Settings::*, bool Settings::*, double Settings::*, QString Settings::*,
                                  ScreenColorTable Settings::*, QuickKeywordList Settings::*>;
struct SettingEntry {
    const char* name;
    int line;  // the first line it fills
    SettingKind kind;
    SettingRange range;
    SettingField field;
};
std::span<const SettingEntry> settingTable();
const SettingEntry* findSetting(QStringView name);
// Each setting's range by name: OperationModeRange, VoiceOutputRange, ...
#define VEKORA_SETTING_RANGE(name, line, kind, def, range) inline constexpr SettingRange name##Range = range;
VEKORA_SETTINGS(VEKORA_SETTING_RANGE)
#undef VEKORA_SETTING_RANGE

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
