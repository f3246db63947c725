// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the board, drawn by the program itself: the special-function
// panels s1..s5, the quick-keyword panels k1..k5 and the settings button.
#include <QImage>

namespace vekora {

// kind 's' or 'k', n 1..5; 89 by 89 pixels.
QImage panelPicture(QChar kind, int n);
QImage settingsButtonPicture(int width, int height);

}  // namespace vekora
