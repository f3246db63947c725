// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings screen fmenu2 without its widgets: the state of every control as
// plain data, and the routines that fill it from Settings, write it back, keep
// the controls consistent and act on the buttons. The dialog's widgets mirror
// `state` and call these routines; tests drive them directly.
#include "core/AppPaths.h"
#include "core/Ports.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "settings_ui/VoiceSets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace vekora {

// Captions and texts of the dialog, in the order they stand.
namespace fmenu2Text {
inline const QString Caption = QStringLiteral("設定画面");
extern const std::array<QString, 9> TabCaptions;
extern const std::array<QString, 10> FrameCaptions;  // index 0: the empty placeholder
extern const std::array<QString, 7> Option1Captions;  // by index (= mode − 1)
extern const std::array<int, 7> Option1Order;          // indices top to bottom
extern const std::array<QString, 5> Option5Captions;
extern const std::array<QString, 2> Option2Captions;
extern const std::array<QString, 3> Option4Captions;
extern const std::array<QString, 4> Option3Captions;
extern const std::array<QString, 3> Check3Captions;
extern const std::array<QString, 5> Text6Labels;
extern const QString Check1, Check7, Check2, Check4, Check5, Check6, CheckLogin;
extern const QString Text1Label0, Text1Label1, Text4Label, Text5Label;
extern const QString Label3, Label9;  // help texts, lines joined by CR LF
extern const QString Command7, EndNow, Cancel, Ok;
extern const QString OptionsPage;  // the switch-access page beside the nine tabs
extern const QString SpeechTrial;  // speaks a sample with the voice options on screen
extern const QString PhraseChoose, PhraseClear;  // a keyword's recording: choose, clear
extern const QString PhraseNone, PhraseThere, PhraseNew, PhraseRefused;  // what the page says of it
extern const std::array<QString, 3> ColourColumns;  // Label2(0..2)
extern const std::array<QString, 4> ColourRows;     // Label7(0..3)
extern const std::array<QString, 4> PresetCaptions;  // Command6(0..3)
}  // namespace fmenu2Text

// Colour presets "標準", "青系", "白系", "赤系", slots 1..12.
extern const std::array<std::array<Rgb, 12>, 4> ColourPresets;

// A swatch's colour in the packed form red + 256·green + 65536·blue.
int packColour(const Rgb& c);
Rgb unpackColour(int packed);

// Every control of the dialog. Option groups hold the selected index, −1 for none.
struct SettingsScreenState {
    // Tab 1
    std::array<QString, 2> Text1;  // 0: voice interval, 1: scan interval
    // Tab 2
    int Option1 = -1;
    bool Check1 = false;  // mouse as switches
    bool Check7 = false;  // double-click control
    QString Label10;      // explanation, parts joined by CR
    // Tab 3
    int Option5 = -1;
    std::array<bool, 5> Option5Enabled{true, true, true, true, true};
    QStringList List1;
    int List1Index = -1;
    bool List1Enabled = true;
    std::array<bool, 3> Check3{};
    std::array<bool, 3> Check3Enabled{true, true, true};
    // Tab 4
    std::array<int, 12> Label6{};  // packed swatch colours
    // Tab 5
    int Option2 = -1;
    QString Text3;  // six lines, CR LF
    // Tab 6
    bool Check2 = false, Check4 = false, Check5 = false, Check6 = false;
    bool CheckLogin = false;  // start the board at login
    QString Text4;
    // Tab 7
    int Option4 = -1;
    QString Text5;
    // Tab 8
    int Option3 = -1;
    // Tab 9
    std::array<QString, 5> Text6;
    // Each keyword's recording in the user's own voice (koe/phrases/k<n>.wav), as
    // ＯＫ will leave it: the file chosen (its bytes as they were checked, written
    // at ＯＫ), or none. PhraseNote says what the page shows beside the keyword.
    std::array<QByteArray, 5> PhraseChosen;  // a recording to write at ＯＫ, empty for none
    std::array<bool, 5> PhraseCleared{};   // the recording is removed at ＯＫ
    std::array<bool, 5> PhraseRecorded{};  // a recording there after ＯＫ
    std::array<QString, 5> PhraseNote;

    // The switch-access page: one value per option, in the order of optionTable().
    Options SwitchOptions;

    int SelectedTab = 1;  // the tab strip's selection, 1..9
    int ShownFrame = 0;   // the frame on show, 0 before the first tab click
    bool OptionsPage = false;  // the switch-access page is on show instead of ShownFrame
};

// Whether a WAV file's bytes can be played, as the audio output decides.
class PhraseCheck {
public:
    virtual ~PhraseCheck() = default;
    virtual bool playable(const QByteArray& wav) const = 0;
};

class SettingsScreen {
public:
    SettingsScreen(Settings& settings, SettingsFile& file, const AppPaths& paths, LoginStart& loginStart,
                   const PhraseCheck& phraseCheck);

    SettingsScreenState state;
    VoiceSetTable voiceSets;

    // The load routine without its drawing: tab click, read the file, fill the
    // controls, disable "SendKey" and "KeyBord", tab click again.
    void load();

    void tabClick();
    void パラメータ反映();
    void パラメータ更新();
    void Sub_操作方式説明();
    void コントロール整合性();
    void 色セット2();
    void 色プット2();

    // Events of the controls.
    void selectTab(int tab);        // 1..9
    void selectOptionsPage();
    void option1Click(int index);
    void option5Click(int index);
    void numberBoxLeft();           // Text1(0..1) or Text5 lost the focus
    void voiceListClick(int entry);
    void command7Click();
    void presetClick(int preset);   // 0..3
    void swatchChosen(int swatch, const Rgb& colour);  // the picker was confirmed
    // The recording of keyword `index` (0..4): a WAV file chosen, checked as the
    // cue sounds are; one that is not is refused and the note says so.
    void phraseChosen(int index, const QString& path);
    void phraseCleared(int index);

    // The three buttons; each returns the new NextScreen value.
    QString ok();
    QString cancel();
    QString endNow();

private:
    void showPhrase(size_t i);
    void savePhrases();

    Settings& settings_;
    SettingsFile& file_;
    AppPaths paths_;
    LoginStart& loginStart_;
    const PhraseCheck& phraseCheck_;
};

}  // namespace vekora
