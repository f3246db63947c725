// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/SettingsScreen.h"
#include "core/Log.h"

#include "core/AtomicFile.h"
#include "output/SpeechOutput.h"
#include "settings_ui/SettingsConversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace vekora {

namespace fmenu2Text {
// Nine tab captions. selectTab accepts tab numbers 1 to 9, and tabClick copies that number into
// ShownFrame.
const std::array<QString, 9> TabCaptions = {
    QStringLiteral("テンポ"),   QStringLiteral("操作モード"), QStringLiteral("音声処理"),
    QStringLiteral("カラーエディット"), QStringLiteral("パネル配置"), QStringLiteral("動作設定"),
    QStringLiteral("辞書設定"), QStringLiteral("音設定"),     QStringLiteral("単語登録")};
// Indexed by frame number 0 to 9, so frame k carries the caption of tab k. Frame 0 has no caption;
// it is the only frame that tab numbers 1 to 9 never select.
const std::array<QString, 10> FrameCaptions = {
    QString(),                 QStringLiteral("テンポ"), QStringLiteral("ボタンモード"),
    QStringLiteral("音声処理"), QStringLiteral("カラーエディット"), QStringLiteral("パネル配置"),
    QStringLiteral("動作"),     QStringLiteral("辞書"),   QStringLiteral("動作認知音"),
    QStringLiteral("クイックキーワード")};
// One caption per operation-mode button. Index k is the index that optionFor gives for a mode
// value and that kModeExplanations uses.
const std::array<QString, 7> Option1Captions = {
    QStringLiteral("1ｽｲｯﾁ　ｽｷｬﾝ(ﾘﾓｺﾝ)"), QStringLiteral("2ｽｲｯﾁ　ｼｰｹﾝｼｬﾙ"), QStringLiteral("2ｽｲｯﾁ　ﾏﾆｱｯｸ"),
    QStringLiteral("2ｽｲｯﾁ　ﾀﾞｲﾚｸﾄ"),    QStringLiteral("1ｽｲｯﾁ　ｽｷｬﾝ(XY2軸)"), QStringLiteral("ﾏｳｽ ﾀﾞｲﾚｸﾄｸﾘｯｸ"),
    QStringLiteral("1ｽｲｯﾁ　２分割選択")};
// A permutation of 0 to 6 in which only the last two entries are swapped. Index 6 (２分割選択) comes
// before index 5 (ﾏｳｽ ﾀﾞｲﾚｸﾄｸﾘｯｸ).
const std::array<int, 7> Option1Order = {0, 1, 2, 3, 4, 6, 5};
// One caption per voice-output button. option5Click accepts indexes 0 to 4, and load disables the
// buttons for SendKey and KeyBord.
const std::array<QString, 5> Option5Captions = {QStringLiteral("内蔵音声"), QStringLiteral("クリップボード"),
                                                QStringLiteral("Text-To-Speech"), QStringLiteral("SendKey"),
                                                QStringLiteral("KeyBord")};
// Each caption array below must have one entry per value of its field's range; optionFor maps
// value minus minimum to a button index.
const std::array<QString, 2> Option2Captions = {QStringLiteral("標準"), QStringLiteral("ユーザ設定")};
const std::array<QString, 3> Option4Captions = {QStringLiteral("使用頻度優先"), QStringLiteral("ｼｽﾃﾑ優先"),
                                                QStringLiteral("ﾕｰｻﾞｰ優先")};
const std::array<QString, 4> Option3Captions = {QStringLiteral("機械音"), QStringLiteral("ｍｉｄｉ音"),
                                                QStringLiteral("読上げ"), QStringLiteral("ｏｆｆ")};
const std::array<QString, 3> Check3Captions = {QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ出力"), QStringLiteral("ｱﾌﾟﾘｺｰﾄﾞの付加"),
                                               QStringLiteral("ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ処理")};
const std::array<QString, 5> Text6Labels = {QStringLiteral("k1 ｷｰﾜｰﾄﾞ1"), QStringLiteral("k2 ｷｰﾜｰﾄﾞ2"),
                                            QStringLiteral("k3 ｷｰﾜｰﾄﾞ3"), QStringLiteral("k4 ｷｰﾜｰﾄﾞ4"),
                                            QStringLiteral("k5 ｷｰﾜｰﾄﾞ5")};
const QString Check1 = QStringLiteral("マウスをスイッチとして使う");
const QString Check7 = QStringLiteral("ダブルクリック制御");
const QString Check2 = QStringLiteral("終了時「ｼｽﾃﾑｼｬｯﾄﾀﾞｳﾝ＋電源断」する");
const QString Check4 = QStringLiteral("スキャン軸変更時に一呼吸置く");
const QString Check5 = QStringLiteral("起動時にロゴを表示する");
const QString Check6 = QStringLiteral("ワードログの出力");
const QString CheckLogin = QStringLiteral("ログイン時に起動する");
const QString Text1Label0 = QStringLiteral("発声");
const QString Text1Label1 = QStringLiteral("ｽｷｬﾝ");
const QString Text4Label = QStringLiteral("ｼｽﾃﾑ待機時間　(秒)");
const QString Text5Label = QStringLiteral("候補絞込数　(6～20)");
// Lines are separated by "\r\n" inside a single string.
const QString Label3 = QStringLiteral("各パネルの文字は２バイトを１パネル分として読み込みます。\r\n何も入れないパネルは全角空白を入れてください。\r\n使わないパネルは全角空白で代用しても構いませんが、\r\nその機能が使用できなくなるので注意してください。\r\n以下の文字は特別な機能をパネルに割り当てます。\r\n[♪]読上げを実行します。　[確]変換候補を確定します。\r\n[空]空白で区切ります。　　[終]終了します。\r\n[戻]入力した文字を１つ前の状態に戻します。\r\n[s1]～[s5]特殊機能のパネル。\r\n[k1]～[k5]登録単語のパネル。");
const QString Label9 = QStringLiteral("この画面ではクイックキーワードの単語登録を行います。\r\n事前にキーワードを登録しておく事で、パネルを選択した際に\r\n直接キーワードを実行出来ます。\r\nキーワードに使える文字は「全角ひらがな」です。\r\nこの機能を使用する場合は、パネル配置のタブで\r\n「k1」～「k5」の任意の文字を追加し\r\nパネルを表示するように設定してください。");
const QString Command7 = QStringLiteral("ユーザー設定を標準配置に戻す");
const QString EndNow = QStringLiteral("今すぐ終了する");
const QString Cancel = QStringLiteral("キャンセル");
const QString Ok = QStringLiteral("ＯＫ");
const QString OptionsPage = QStringLiteral("スイッチ補助");
const QString SpeechTrial = QStringLiteral("試しに話す");
const QString PhraseChoose = QStringLiteral("録音を選ぶ...");
const QString PhraseClear = QStringLiteral("録音を消す");
const QString PhraseNone = QStringLiteral("録音なし（文字を読み上げ）");
const QString PhraseThere = QStringLiteral("録音あり");
const QString PhraseNew = QStringLiteral("録音あり（ＯＫで取り込み）");
const QString PhraseRefused = QStringLiteral("再生できないファイルです");
const std::array<QString, 3> ColourColumns = {QStringLiteral("メイン画面"), QStringLiteral("リモコン画面"),
                                              QStringLiteral("変換画面")};
const std::array<QString, 4> ColourRows = {QStringLiteral("背景"), QStringLiteral("パネル"), QStringLiteral("文字"),
                                           QStringLiteral("選択")};
const std::array<QString, 4> PresetCaptions = {QStringLiteral("標準"), QStringLiteral("青系"), QStringLiteral("白系"),
                                               QStringLiteral("赤系")};
}  // namespace fmenu2Text

// Four presets of twelve colours each: three screens times four roles, matching ColourColumns and
// ColourRows. The values repeat in runs of four. presetClick replaces the whole array at once.
const std::array<std::array<Rgb, 12>, 4> ColourPresets = {{
    // 標準: the defaults of the settings record
    kDefaultScreenColors,
    // 青系
    {{{0, 0, 0}, {0, 0, 50}, {0, 0, 200}, {255, 255, 0},
      {100, 100, 100}, {0, 0, 50}, {0, 0, 200}, {255, 255, 0},
      {100, 100, 100}, {0, 0, 50}, {0, 0, 200}, {255, 255, 0}}},
    // 白系
    {{{200, 200, 200}, {250, 250, 250}, {0, 0, 0}, {100, 100, 250},
      {100, 100, 250}, {250, 250, 250}, {0, 0, 0}, {100, 100, 250},
      {100, 100, 250}, {250, 250, 250}, {0, 0, 0}, {100, 100, 250}}},
    // 赤系
    {{{200, 0, 0}, {0, 0, 0}, {250, 0, 0}, {250, 250, 250},
      {250, 250, 250}, {250, 250, 250}, {0, 0, 0}, {250, 0, 0},
      {250, 250, 250}, {250, 250, 250}, {0, 0, 0}, {250, 0, 0}}},
}};

// Clamps each channel to 0..255 and packs red into the low byte. For example {300, 1, 2} becomes
// 255 + 256·1 + 65536·2 = 131583.
int packColour(const Rgb& c) {
    auto ch = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    return ch(c[0]) + 256 * ch(c[1]) + 65536 * ch(c[2]);
}

// Reverses packColour by masking one byte per channel. 131583 gives 255, 256/256 = 1 and
// 131072/65536 = 2. Bits above the third byte are dropped.
Rgb unpackColour(int packed) {
    return {packed & 0xFF, (packed & 0xFF00) / 256, (packed & 0xFF0000) / 65536};
}

namespace {

// The explanation of each operation mode, by button index: four parts each.
const std::array<std::array<QString, 4>, 7> kModeExplanations = {{
    {QStringLiteral("リモコンが表示されて、スキャン入力が開始されます。"), QStringLiteral("リモコン内でカーソルが順に移動します｡"),
     QStringLiteral("タイミングに応じてボタンを押すと､"), QStringLiteral("選択された機能が実行されます｡ ")},
    {QStringLiteral("「１スイッチ　スキャン方式」と同様ですが、リモコンのスキャンが自動ではなく、\r２番目のボタンへ割り当てられます。"),
     QString(), QString(), QString()},
    {QStringLiteral("「２スイッチ　シーケンシャル」と同様の操作が行えます。\rただし、こちらは文字入力の際にカーソル位置がリセットされます。"),
     QString(), QString(), QString()},
    {QStringLiteral("２スイッチが確実に操作できる人向けです。\r左右のボタンで別の方向に選択カーソルが移動します"), QString(),
     QString(), QString()},
    {QStringLiteral("旧来のスキャン方式です。\rメイン画面上をスキャン走査して行き、Ｘ軸Ｙ軸の順に選択します。"), QString(), QString(),
     QString()},
    {QStringLiteral("マウスを使用して、直接画面上のパネルを選択します。"), QStringLiteral("マウスが使用可能な人向けです。"), QString(),
     QString()},
    {QStringLiteral("画面を分割し、最終的に選択したい項目が含まれる側を選択して\r絞り込んで行く方式です。"), QString(), QString(),
     QString()},
}};

// The selected index of an option group (one button per value of the field's
// range) for a field value, −1 when no button matches.
int optionFor(int value, SettingRange range) {
    // For a range 1..4, value 3 gives button 2, and values 0 or 5 give −1. valueFor below turns −1
    // back into the minimum.
    return value >= range.minimum && value <= range.maximum ? value - range.minimum : -1;
}
// The field value of the selected button; with none, the first value of the range.
int valueFor(int option, SettingRange range) { return range.minimum + std::max(option, 0); }

}  // namespace

SettingsScreen::SettingsScreen(Settings& settings, SettingsFile& file, const AppPaths& paths, LoginStart& loginStart,
                               const PhraseCheck& phraseCheck)
    : settings_(settings), file_(file), paths_(paths), loginStart_(loginStart), phraseCheck_(phraseCheck) {}

// Runs tabClick twice. The second run, after the file has been read, recomputes the enabled flags
// and normalised number texts from the loaded values.
void SettingsScreen::load() {
    tabClick();
    // Start from what is stored, not from what the main screen held in memory.
    file_.load(settings_);
    // Fills the whole state from settings_; nothing is written back until ok().
    パラメータ反映();
    // The keyboard modes are chosen elsewhere; they stay visible with their value.
    state.Option5Enabled[static_cast<size_t>(optionFor(voiceOutput::SendKey, VoiceOutputRange))] = false;
    state.Option5Enabled[static_cast<size_t>(optionFor(voiceOutput::KeyBord, VoiceOutputRange))] = false;
    tabClick();
}

// Every tab change also re-runs the consistency pass, so number boxes are normalised even when
// their page is hidden.
void SettingsScreen::tabClick() {
    state.ShownFrame = state.SelectedTab;
    コントロール整合性();
}

// Out-of-range tabs are ignored. Choosing a tab leaves the options page.
void SettingsScreen::selectTab(int tab) {
    if (tab < 1 || tab > 9) return;
    state.SelectedTab = tab;
    state.OptionsPage = false;
    tabClick();
}

// Leaves SelectedTab unchanged, so the next tab change or tabClick returns to the previous page.
void SettingsScreen::selectOptionsPage() {
    state.OptionsPage = true;
    コントロール整合性();
}

// Voice sets are numbered from 1 and list rows from 0. A match at k = 3 selects row 2. With no
// matching folder, List1Index stays −1.
void SettingsScreen::パラメータ反映() {
    voiceSets = ScanVoiceSets(paths_.koeDir());
    state.List1.clear();
    state.List1Index = -1;
    for (int k = 1; k <= voiceSets.VoiceSetCount; ++k) {
        state.List1 << voiceSets.name(k);
        if (voiceSets.folder(k) == settings_.VoiceSet) state.List1Index = k - 1;
    }

    // −1 when the stored mode is outside the range. Sub_操作方式説明 then leaves Label10 as it was.
    state.Option1 = optionFor(settings_.OperationMode, OperationModeRange);
    Sub_操作方式説明();

    state.Text1[0] = decimalText(settings_.VoiceInterval);
    state.Text1[1] = decimalText(settings_.ScanInterval);

    色セット2();

    state.Text3 = userLayoutToText(settings_.UserLayout);

    // Inverted: the check box means the mouse is the switch, i.e. no joystick switch.
    state.Check1 = !settings_.UseJoystickSwitch;
    state.Check7 = settings_.DoubleClickControl;
    state.Option5 = optionFor(settings_.VoiceOutput, VoiceOutputRange);
    state.Check3[2] = settings_.BackgroundProcessing;
    state.Check3[0] = settings_.ClipboardCopy;
    state.Check3[1] = settings_.AppendAppCode;
    state.Option2 = optionFor(settings_.LayoutChoice, LayoutChoiceRange);
    state.Check2 = settings_.ShutdownOnExit;
    state.Check4 = settings_.PauseOnAxisChange;
    state.Check5 = settings_.ShowLogo;
    state.Check6 = settings_.WordLog;
    state.CheckLogin = loginStart_.enabled();
    state.Text4 = decimalText(settings_.SystemWaitSeconds);
    state.Option4 = optionFor(settings_.DictionaryPriority, DictionaryPriorityRange);
    state.Text5 = decimalText(settings_.CandidateLimit);
    state.Option3 = optionFor(settings_.FeedbackSound, FeedbackSoundRange);
    for (size_t i = 0; i < 5; ++i) state.Text6[i] = settings_.QuickKeywords[i];
    // Pending and cleared recordings are dropped. Whether a recording exists is read from the
    // keyword's file, numbered 1 to 5.
    for (size_t i = 0; i < 5; ++i) {
        state.PhraseChosen[i].clear();
        state.PhraseCleared[i] = false;
        state.PhraseRecorded[i] = QFileInfo(SpeechOutput::recordedPhrasePath(paths_.koeDir(), int(i) + 1)).isFile();
        showPhrase(i);
    }
    // Copied whole; パラメータ更新 writes it back field by field through optionTable.
    state.SwitchOptions = settings_.options;
}

// The reverse of パラメータ反映. Every field is overwritten from the state, so state that was never
// loaded would overwrite the settings.
void SettingsScreen::パラメータ更新() {
    // With no button selected, valueFor gives the range minimum. For example, Option1 = −1 stores
    // OperationModeRange.minimum.
    settings_.OperationMode = valueFor(state.Option1, OperationModeRange);
    settings_.VoiceSet = voiceSets.folder(state.List1Index + 1);
    settings_.VoiceInterval = readLong(state.Text1[0]);
    settings_.ScanInterval = readLong(state.Text1[1]);

    色プット2();

    // The user's layout is always taken from the text box, even when the standard layout is
    // chosen.
    settings_.UserLayout = userLayoutFromText(state.Text3);
    // An Option2 outside 0 and 1 leaves both LayoutChoice and ActiveLayout unchanged.
    if (state.Option2 == 0) {
        settings_.LayoutChoice = 0;
        settings_.ActiveLayout = StandardLayoutText;
    } else if (state.Option2 == 1) {
        settings_.LayoutChoice = 1;
        settings_.ActiveLayout = settings_.UserLayout;
    }

    settings_.UseJoystickSwitch = !state.Check1;
    settings_.DoubleClickControl = state.Check7;
    settings_.VoiceOutput = valueFor(state.Option5, VoiceOutputRange);
    settings_.BackgroundProcessing = state.Check3[2];
    settings_.ClipboardCopy = state.Check3[0];
    settings_.AppendAppCode = state.Check3[1];
    settings_.ShutdownOnExit = state.Check2;
    settings_.PauseOnAxisChange = state.Check4;
    settings_.ShowLogo = state.Check5;
    settings_.WordLog = state.Check6;
    // Text4 is read with numericReading. Text1 and Text5 use readLong after コントロール整合性 has
    // normalised them.
    settings_.SystemWaitSeconds = numericReading(state.Text4);
    settings_.DictionaryPriority = valueFor(state.Option4, DictionaryPriorityRange);
    settings_.CandidateLimit = readLong(state.Text5);
    settings_.FeedbackSound = valueFor(state.Option3, FeedbackSoundRange);
    for (size_t i = 0; i < 5; ++i) settings_.QuickKeywords[i] = state.Text6[i];
    // Each option is reached through its member pointer and snapped with nearestOptionValue before
    // it is stored.
    for (const OptionEntry& o : optionTable())
        settings_.options.*(o.field) = nearestOptionValue(o, state.SwitchOptions.*(o.field));
}

void SettingsScreen::Sub_操作方式説明() {
    // The index is checked against the seven rows of kModeExplanations.
    if (state.Option1 < 0 || state.Option1 > 6) return;  // no button: the label keeps its text
    const auto& p = kModeExplanations[static_cast<size_t>(state.Option1)];
    // Empty parts still add their separator. Mode 3 gives its one sentence followed by "\r\r\r".
    state.Label10 = p[0] + u'\r' + p[1] + u'\r' + p[2] + u'\r' + p[3];
}

void SettingsScreen::コントロール整合性() {
    // Rewrites each box as the number numericReading finds in it, so the box shows the value that
    // will be stored.
    state.Text1[0] = decimalText(numericReading(state.Text1[0]));
    state.Text1[1] = decimalText(numericReading(state.Text1[1]));
    state.Text5 = decimalText(numericReading(state.Text5));

    // If Option5 is −1, neither flag is true and all four dependent controls are disabled.
    const bool internalVoice = state.Option5 == optionFor(voiceOutput::InternalVoice, VoiceOutputRange);
    const bool clipboard = state.Option5 == optionFor(voiceOutput::Clipboard, VoiceOutputRange);
    state.List1Enabled = internalVoice;
    state.Check3Enabled[2] = internalVoice;
    state.Check3Enabled[0] = clipboard;
    state.Check3Enabled[1] = clipboard;
}

// The twelve swatches are held as packed integers so the dialog can show and edit them. 色プット2
// unpacks them again.
void SettingsScreen::色セット2() {
    for (size_t k = 0; k < 12; ++k) state.Label6[k] = packColour(settings_.ScreenColors[k]);
}

void SettingsScreen::色プット2() {
    for (size_t k = 0; k < 12; ++k) settings_.ScreenColors[k] = unpackColour(state.Label6[k]);
}

// Only updates the explanation; the operation mode itself changes at ok().
void SettingsScreen::option1Click(int index) {
    if (index < 0 || index > 6) return;
    state.Option1 = index;
    Sub_操作方式説明();
}

// A click on a disabled button is ignored.
void SettingsScreen::option5Click(int index) {
    if (index < 0 || index > 4 || !state.Option5Enabled[static_cast<size_t>(index)]) return;
    state.Option5 = index;
    コントロール整合性();
}

void SettingsScreen::numberBoxLeft() { コントロール整合性(); }

// Selecting a voice set also replaces the voice interval with that set's own interval, fetched
// with its 1-based number.
void SettingsScreen::voiceListClick(int entry) {
    if (entry < 0 || entry >= voiceSets.VoiceSetCount) return;
    state.List1Index = entry;
    state.Text1[0] = decimalText(voiceSets.interval(entry + 1));
}

// Writes settings_.UserLayout at once. パラメータ更新 rewrites it from Text3 anyway.
void SettingsScreen::command7Click() {
    settings_.UserLayout = StandardLayoutText;
    state.Text3 = userLayoutToText(settings_.UserLayout);
}

// Writes the preset into settings_ and then refreshes all twelve swatches from it.
void SettingsScreen::presetClick(int preset) {
    if (preset < 0 || preset > 3) return;
    settings_.ScreenColors = ColourPresets[static_cast<size_t>(preset)];
    色セット2();
}

// Changes only the state; the colour reaches settings_ through 色プット2 at ok().
void SettingsScreen::swatchChosen(int swatch, const Rgb& colour) {
    if (swatch < 0 || swatch > 11) return;
    state.Label6[static_cast<size_t>(swatch)] = packColour(colour);
}

// No recording gives PhraseNone. A recording with pending bytes gives PhraseNew. Otherwise
// PhraseThere.
void SettingsScreen::showPhrase(size_t i) {
    state.PhraseNote[i] = !state.PhraseRecorded[i]      ? fmenu2Text::PhraseNone
                          : !state.PhraseChosen[i].isEmpty() ? fmenu2Text::PhraseNew
                                                             : fmenu2Text::PhraseThere;
}

// An empty path means nothing was chosen and is ignored. An unreadable or unplayable file leaves
// the state as it was and shows the refusal with the file name.
void SettingsScreen::phraseChosen(int index, const QString& path) {
    if (index < 0 || index > 4 || path.isEmpty()) return;
    const auto i = static_cast<size_t>(index);
    const auto bytes = readWholeFile(path);
    if (!bytes || !phraseCheck_.playable(*bytes)) {
        showPhrase(i);
        state.PhraseNote[i] = fmenu2Text::PhraseRefused + QStringLiteral("：") + QFileInfo(path).fileName();
        return;
    }
    // The bytes stay in memory until savePhrases writes them at ok().
    state.PhraseChosen[i] = *bytes;
    state.PhraseCleared[i] = false;
    state.PhraseRecorded[i] = true;
    showPhrase(i);
}

// Only marks the recording; the file is removed by savePhrases at ok().
void SettingsScreen::phraseCleared(int index) {
    if (index < 0 || index > 4) return;
    const auto i = static_cast<size_t>(index);
    state.PhraseChosen[i].clear();
    state.PhraseCleared[i] = true;
    state.PhraseRecorded[i] = false;
    showPhrase(i);
}

// Pending bytes take precedence over a clear. Each failure is logged, and the loop goes on with
// the next keyword.
void SettingsScreen::savePhrases() {
    for (size_t i = 0; i < 5; ++i) {
        const QString target = SpeechOutput::recordedPhrasePath(paths_.koeDir(), int(i) + 1);
        if (!state.PhraseChosen[i].isEmpty()) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (auto err = writeFileAtomically(target, state.PhraseChosen[i]))
                qCWarning(lcSettings, "the recording could not be written to %s: %s", qPrintable(target), qPrintable(*err));
        } else if (state.PhraseCleared[i] && QFileInfo::exists(target) && !QFile::remove(target)) {
            qCWarning(lcSettings, "the recording %s could not be removed", qPrintable(target));
        }
    }
}

// Runs in order: state into settings, recordings, settings file, then login start if it changed.
// Errors are only logged, and "main" is returned in every case.
QString SettingsScreen::ok() {
    パラメータ更新();
    savePhrases();
    if (const QString err = file_.save(settings_); !err.isEmpty()) qCWarning(lcSettings, "%s", qPrintable(err));
    if (state.CheckLogin != loginStart_.enabled()) {
        if (const QString err = loginStart_.setEnabled(state.CheckLogin); !err.isEmpty())
            qCWarning(lcSession, "start at login not changed: %s", qPrintable(err));
    }
    return QStringLiteral("main");
}

// Discards the state; nothing is written to disk.
QString SettingsScreen::cancel() { return QStringLiteral("main"); }

QString SettingsScreen::endNow() { return QStringLiteral("end"); }

}  // namespace vekora
