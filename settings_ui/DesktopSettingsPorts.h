// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings screen's ports on the desktop: Qt's own dialogs, rudora for the
// voice trial, the audio output's check of a recording, the folder's lock.
#include "core/AppPaths.h"
#include "settings_ui/SettingsPorts.h"
#include "settings_ui/SpeechTrial.h"

namespace vekora {

class SingleInstanceLock;

class DesktopSettingsPorts final : public SettingsPorts {
public:
    // `stateLock` is taken before the user's files change; null where this
    // process holds it already (the board's own settings screen).
    DesktopSettingsPorts(const AppPaths& paths, SingleInstanceLock* stateLock);

    bool playable(const QByteArray& wav) const override;
    std::optional<QColor> pickColour(QWidget* parent) override;
    QString choosePhraseFile(QWidget* parent) override;
    QString chooseArchive(QWidget* parent, bool forSave) override;
    bool confirm(QWidget* parent, const QString& question) override;
    void tell(QWidget* parent, const QString& text) override;
    void trySpeech(const Options& shown) override;
    bool mayChangeState() override;

private:
    SpeechTrial trial_;
    SingleInstanceLock* stateLock_;
};

}  // namespace vekora
