// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the settings screen asks of the desktop around it: the dialogs that pick
// a colour, a recording or an archive, the questions and messages for the
// carer, the voice trial, and whether the user's files may be replaced now.
// The programs pass DesktopSettingsPorts; tests answer with a fake.
#include "core/Options.h"
#include "settings_ui/SettingsScreen.h"

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace vekora {

class SettingsPorts : public PhraseCheck {
public:
    // The colour chosen, or nothing when the carer cancels.
    virtual std::optional<QColor> pickColour(QWidget* parent) = 0;
    // A keyword's recording: a WAV file's path, "" when none was chosen.
    virtual QString choosePhraseFile(QWidget* parent) = 0;
    // The archive file to write (`forSave`) or to restore from; "" when cancelled.
    virtual QString chooseArchive(QWidget* parent, bool forSave) = 0;
    // A yes/no question to the carer.
    virtual bool confirm(QWidget* parent, const QString& question) = 0;
    // A message the carer must see before the screen closes.
    virtual void tell(QWidget* parent, const QString& text) = 0;
    // Speaks a sample with the voice options on screen, before they are saved.
    virtual void trySpeech(const Options& shown) = 0;
    // Whether the user's files may be replaced now: false while a board of this
    // folder runs in another process (it would write its own over them).
    virtual bool mayChangeState() = 0;
};

}  // namespace vekora
