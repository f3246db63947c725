// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/QtTranslations.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vekora {

bool installQtJapanese(QCoreApplication& app) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator is parented to app, which owns it once installed. When loading fails it is
    // deleted at once, so no unused translator is left behind.
    auto* translator = new QTranslator(&app);
    // Looks for qtbase_ja in Qt's own translations folder, not in the program's folder.
    if (!translator->load(QStringLiteral("qtbase_ja"), dir)) {
        delete translator;
        qCWarning(lcCarer, "Qt's Japanese texts (qtbase_ja.qm) are not in %s; file dialogs stay in English",
                  qPrintable(dir));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace vekora
