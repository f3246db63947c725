// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log categories, one per subsystem, all named here. Messages go to standard
// error as "<category>: <text>"; QT_LOGGING_RULES can silence one subsystem.
// The audio output and its synthesizer keep theirs beside their code
// ("vekora.audio", "vekora.midi").
#include <QLoggingCategory>

namespace vekora {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)    // "vekora.settings": the settings and options files
Q_DECLARE_LOGGING_CATEGORY(lcFolder)      // "vekora.folder": the user's program folder
Q_DECLARE_LOGGING_CATEGORY(lcDictionary)  // "vekora.dictionary": the prediction dictionary's files
Q_DECLARE_LOGGING_CATEGORY(lcWordLog)     // "vekora.wordlog": the daily word log
Q_DECLARE_LOGGING_CATEGORY(lcKeyboard)    // "vekora.keyboard": key output into other programs (X11)
Q_DECLARE_LOGGING_CATEGORY(lcSession)     // "vekora.session": single instance, signals, D-Bus, rudora's start and end
Q_DECLARE_LOGGING_CATEGORY(lcSupervisor)  // "vekora.supervisor": restarting a crashed board
Q_DECLARE_LOGGING_CATEGORY(lcBell)        // "vekora.bell": the call bell
Q_DECLARE_LOGGING_CATEGORY(lcCarer)       // "vekora.carer": the carer's pages: words, backup, restore

}  // namespace vekora
