// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings screen's desktop answered from memory: each dialog returns the
// answer set here, and what the screen asked or said is recorded.
#include "platform/SdlAudioOutput.h"
#include "settings_ui/SettingsPorts.h"

#include <QStringList>
#include <vector>

namespace vekora::test {

class FakeSettingsPorts final : public SettingsPorts {
public:
    std::optional<QColor> colour;  // the colour picker's answer
    QString phraseFile;            // the recording chooser's answer
    QString archive;               // the archive chooser's answer
    bool confirmAnswer = true;
    bool mayChange = true;
    QStringList asked, told;
    std::vector<Options> tried;  // the options of each voice trial

    // The real check, so that a test's WAV bytes are judged as the board judges them.
    bool playable(const QByteArray& wav) const override { return SdlAudioOutput::decodeWav(wav, 44100).has_value(); }
    std::optional<QColor> pickColour(QWidget*) override { return colour; }
    QString choosePhraseFile(QWidget*) override { return phraseFile; }
    QString chooseArchive(QWidget*, bool) override { return archive; }
    bool confirm(QWidget*, const QString& question) override {
        asked << question;
        return confirmAnswer;
    }
    void tell(QWidget*, const QString& text) override { told << text; }
    void trySpeech(const Options& shown) override { tried.push_back(shown); }
    bool mayChangeState() override { return mayChange; }
};

}  // namespace vekora::test
