// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (file dialogs, message box buttons) in Japanese, as every
// other text of the program is, whatever the system's language.
class QCoreApplication;

namespace vekora {

// Loads Qt's Japanese translations (Debian: qt6-translations-l10n) into `app`.
// False, with one line on standard error, when they are not installed: Qt's
// texts then stay in English.
bool installQtJapanese(QCoreApplication& app);

}  // namespace vekora
