// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace vekora {

// 情報: the program's version, its licence (GPL-3.0-or-later) and the notices
// of the outside data it ships, read from the texts built into the program so
// that they are the very files the package installs.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The built-in texts: the third-party notices (the package's
    // /usr/share/doc/vekora/copyright) and the licence's full text.
    static QString notices();
    static QString licence();
};

}  // namespace vekora
