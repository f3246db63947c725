#pragma once
// The composition root of vekora: it owns every part, wires them together and
// runs the loop over screens.
#include <QString>
#include <QStringList>

namespace vekora {

// Runs the program with its command-line arguments (without the program name);
// returns the process exit status.
int runVekora(const QStringList& arguments);

}  // namespace vekora
