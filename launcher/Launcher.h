// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings launcher 設定: starts vekora from its own folder on the settings
// screen and ends without waiting for it.
#include "core/Ports.h"

#include <QString>
#include <QTextStream>

namespace vekora {

// Starts `<appDir>/vekora @menu`. Returns the process's exit status: 0 when
// vekora was started; otherwise non-zero after one line on `err`.
int runLauncher(const QString& appDir, ProcessLauncher& launcher, QTextStream& err);

}  // namespace vekora
