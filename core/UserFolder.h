// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's own program folder beside a system-wide installation.
#include <QString>

namespace vekora {

// Lays out <userDir> like a program folder, from the installed read-only folder
// <installDir>: programs, tools and voice sets are linked (they follow updates of the
// installation); cue sounds and the system dictionary are copied once, because the
// user's counts and a carer's own cues are written over them. What the user already
// has is never replaced: a link a carer put in place of a copied file stays; only
// links that lead nowhere are mended (and a data file linked into <installDir>
// by an older layout becomes the user's copy).
// Problems with single files are reported on standard error, and the program
// runs with what there is. Returns why <userDir> itself cannot be used (it is
// a file, a link that leads nowhere, or cannot be created), else "".
QString completeUserFolder(const QString& installDir, const QString& userDir);

}  // namespace vekora
