// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Switch-access and other options kept beside the settings file in vekora.ini, so the
// settings file itself stays as other programs expect it. Each option is one
// line of VEKORA_OPTIONS; that line drives the field, its default, the file and
// the settings screen.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace vekora {

enum class OptionKind {
    Millis,  // a time in milliseconds
    Count,   // a whole number
    Level,   // one of a few numbered choices
    Flag,    // true/false
    MillisOrOff,  // 0 (off), or a time in milliseconds from minimum to maximum
    Decimal,  // a decimal number, held in hundredths (1.0 is 100) and written as "1.0"
};

// Hundredths of a Decimal option, and the number they stand for.
inline constexpr int kDecimalScale = 100;
constexpr double decimalValue(int hundredths) { return double(hundredths) / kDecimalScale; }

// X(name, kind, minimum, maximum, default, caption on the settings screen)
#define VEKORA_OPTIONS(X)                                                                        \
    X(AcceptanceTime, Millis, 0, 2000, 0, "押してから受け付けるまで")                                 \
    X(PostAcceptanceDelay, Millis, 0, 3000, 0, "受け付けた後に押しを無視する時間")                       \
    X(ReleaseTime, Millis, 0, 500, 0, "これより短い離しは押したままとみなす")                                \
    X(FirstStepExtra, Millis, 0, 3000, 0, "各スキャンの最初の一歩に足す時間")                           \
    X(ScanLoopsBeforePause, Count, 0, 100, 0, "押されずにこの周回でスキャン休止 (0=しない)")                   \
    X(PauseWhileSpeaking, Flag, 0, 1, 0, "発声中はスキャンを止める")                                 \
    X(AuditoryScanning, Level, 0, 2, 0, "読み上げスキャン (0=なし 1=盤面 2=リモコン・候補も)")                 \
    X(SettingsLock, Level, 0, 2, 0, "設定ボタンのロック (0=なし 1=3秒長押し 2=暗証番号)")                  \
    X(SettingsLockCode, Count, 0, 9999, 0, "設定ボタンの暗証番号 (4桁、0012 なら 12)")                        \
    X(DwellTime, MillisOrOff, 300, 5000, 0, "マウスを止めて選ぶまでの時間 (マウス ダイレクト、0=使わない)")          \
    X(DwellLockOn, Millis, 0, 1000, 250, "止めてから進み表示が出るまで (通り過ぎても選ばない)")                  \
    X(DwellResume, Millis, 0, 2000, 750, "外れてもこの時間内に戻れば続きから")                                \
    X(DwellCue, Flag, 0, 1, 0, "進み表示の始めにステップ音")                                \
    X(NextWordPrediction, Level, 0, 1, 0, "単語の後に次の単語と話した文を出す (0=しない 1=する)")                                \
    X(CallBellHold, MillisOrOff, 1000, 10000, 0, "スイッチ1をこの時間押し続けると呼び出し音 (0=しない)")          \
    X(PartnerWindow, Flag, 0, 1, 0, "相手用の表示 (書いている文と最後に話した文)")                             \
    X(PartnerScreen, Count, 0, 8, 0, "相手用の表示の画面 (0=盤面の画面)")                                 \
    X(SpeechRate, Decimal, 50, 200, 100, "rudora の話す速さ (1.0=ふつう)")                             \
    X(SpeechPitch, Count, -12, 12, 0, "rudora の声の高さ (半音、0=ふつう)")                             \
    X(SpeechVolume, Count, -20, 10, 0, "rudora の声の大きさ (dB、0=ふつう)")

struct Options {
#define VEKORA_OPTION_FIELD(name, kind, lo, hi, def, caption) int name = def;
    VEKORA_OPTIONS(VEKORA_OPTION_FIELD)
#undef VEKORA_OPTION_FIELD
    bool operator==(const Options&) const = default;
};

struct OptionEntry {
    const char* name;
    OptionKind kind;
    int minimum;
    int maximum;
    int defaultValue;
    const char* caption;  // UTF-8
    int Options::*field;
};

std::span<const OptionEntry> optionTable();
// Whether `v` is a value of the option; the nearest value that is (a time below
// an option's least "on" value is off when nearer 0).
bool optionValueValid(const OptionEntry& o, int v);
int nearestOptionValue(const OptionEntry& o, int v);

// A Level option names its choices at the end of its caption, one for each value
// from its minimum up: "title (0=name 1=name …)". Names hold no blank.
struct LevelCaption {
    QString title;
    QStringList choices;  // choices[i] names the value minimum + i
};
LevelCaption levelCaption(const OptionEntry& o);

// Reads vekora.ini's text. Every problem (a value out of range or unreadable)
// leaves that option at its default and adds one line to `problems`. Lines
// that name no option are kept in `unknownLines` for the next save.
struct OptionsParse {
    Options options;
    QStringList unknownLines;
    QStringList problems;
};
OptionsParse parseOptions(const QByteArray& utf8);
// The file's text: the known lines are rewritten where they stood, missing
// ones are added at the end, every other line is kept as it was.
QByteArray formatOptions(const Options& o, const QByteArray& previous);

// The file beside the settings file.
class OptionsFile {
public:
    explicit OptionsFile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }
    // Defaults for what is missing or damaged, with one line on standard error for each.
    Options load() const;
    // Returns why it could not be written (the caller reports it), empty when saved.
    // A file that never existed is not created while every option is at its default.
    QString save(const Options& o) const;

private:
    QString path_;
};

// vekora.ini in the folder of the settings file.
QString optionsPathFor(const QString& settingsPath);

// The options file a program started by the board reads (rudora: its voice),
// named in its environment; without it, <app>/sys/vekora.ini.
inline constexpr char kOptionsFileVariable[] = "VEKORA_OPTIONS_FILE";

}  // namespace vekora
