// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbered choices of the settings record, by name. The settings file
// stores the numbers; code compares against these names, never a bare number.
// Each namespace is named after the field that holds its values.

namespace vekora {

// OperationMode: how the switches drive the highlight.
namespace operationMode {
enum : int {
    RemoteScan = 1,           // 1ｽｲｯﾁ ｽｷｬﾝ(ﾘﾓｺﾝ): one switch; the remote-control window scans its buttons
    TwoSwitchSequential = 2,  // 2ｽｲｯﾁ ｼｰｹﾝｼｬﾙ: the remote's highlight moves on the second switch
    TwoSwitchManic = 3,       // 2ｽｲｯﾁ ﾏﾆｱｯｸ: as 2, and each pick sends the board's highlight home
    TwoSwitchDirect = 4,      // 2ｽｲｯﾁ ﾀﾞｲﾚｸﾄ: the switches step down and right on the board, together they pick
    XYScan = 5,               // 1ｽｲｯﾁ ｽｷｬﾝ(XY2軸): columns, then rows, scanned on the board
    MouseDirect = 6,          // ﾏｳｽ ﾀﾞｲﾚｸﾄｸﾘｯｸ: panels are clicked
    TwoSplit = 7,             // 1ｽｲｯﾁ ２分割選択: the board is halved until one panel is left
    First = RemoteScan,
    Last = TwoSplit,
};
}  // namespace operationMode

// The modes driven through the remote-control window FRM.
constexpr bool usesRemoteControl(int mode) {
    return mode == operationMode::RemoteScan || mode == operationMode::TwoSwitchSequential ||
           mode == operationMode::TwoSwitchManic;
}
// The one-switch modes whose highlight steps by itself on a timer.
constexpr bool isAutoScanMode(int mode) {
    return mode == operationMode::RemoteScan || mode == operationMode::XYScan || mode == operationMode::TwoSplit;
}

// VoiceOutput: where a finished sentence goes.
namespace voiceOutput {
enum : int {
    InternalVoice = 0,  // 内蔵音声: the voice set's WAV files
    Clipboard = 1,      // クリップボード
    TextToSpeech = 2,   // Text-To-Speech: Rudora, through the clipboard
    SendKey = 3,        // words typed into the foreground application as they are confirmed
    KeyBord = 4,        // every kana typed as it is chosen
    First = InternalVoice,
    Last = KeyBord,
};
}  // namespace voiceOutput

// The keyboard output modes: the board types into another application.
constexpr bool isKeyboardMode(int output) {
    return output == voiceOutput::SendKey || output == voiceOutput::KeyBord;
}

// FeedbackSound: how scan steps and choices are confirmed.
namespace feedbackSound {
enum : int {
    WavCues = 0,    // 機械音: the cue WAV files
    MidiClick = 1,  // ｍｉｄｉ音
    ReadAloud = 2,  // 読上げ: the item is spoken with the internal voice
    Off = 3,        // ｏｆｆ
    First = WavCues,
    Last = Off,
};
}  // namespace feedbackSound

// DictionaryPriority: the order of the dictionary words in the candidate list.
namespace dictionaryPriority {
enum : int {
    ByFrequency = 0,  // 使用頻度優先
    SystemFirst = 1,  // ｼｽﾃﾑ優先
    UserFirst = 2,    // ﾕｰｻﾞｰ優先
    First = ByFrequency,
    Last = UserFirst,
};
}  // namespace dictionaryPriority

// SwitchGesture: the code WaitSwitchGesture gives, by the switch whose release
// ended the wait and what the other switch did.
namespace switchGesture {
enum : int {
    None = 0,                // no gesture yet
    Switch1 = 1,             // switch 1 alone
    Switch2 = 2,             // switch 2 alone
    Both1FirstRelease1 = 3,  // both pressed, switch 1 first; switch 1 released
    Both1FirstRelease2 = 4,  // both pressed, switch 1 first; switch 2 released
    Both2FirstRelease1 = 5,  // both pressed, switch 2 first; switch 1 released
    Both2FirstRelease2 = 6,  // both pressed, switch 2 first; switch 2 released
    Switch1WhileHeld2 = 7,   // switch 1 alone, switch 2 held since before the wait
    Switch2WhileHeld1 = 8,   // switch 2 alone, switch 1 held since before the wait
};
}  // namespace switchGesture

}  // namespace vekora
