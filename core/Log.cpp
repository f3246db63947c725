// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Log.h"

namespace vekora {

// Each macro defines the category function the header declares; QT_LOGGING_RULES matches these
// dotted names to turn one subsystem's messages on or off.
Q_LOGGING_CATEGORY(lcSettings, "vekora.settings")
Q_LOGGING_CATEGORY(lcFolder, "vekora.folder")
Q_LOGGING_CATEGORY(lcDictionary, "vekora.dictionary")
Q_LOGGING_CATEGORY(lcWordLog, "vekora.wordlog")
Q_LOGGING_CATEGORY(lcKeyboard, "vekora.keyboard")
Q_LOGGING_CATEGORY(lcSession, "vekora.session")
Q_LOGGING_CATEGORY(lcSupervisor, "vekora.supervisor")
Q_LOGGING_CATEGORY(lcBell, "vekora.bell")
Q_LOGGING_CATEGORY(lcCarer, "vekora.carer")

}  // namespace vekora
