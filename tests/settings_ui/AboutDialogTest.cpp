// SPDX-License-Identifier: GPL-3.0-or-later
// The about page (情報): opened from the settings screen, it shows the licence
// and the notices exactly as the package installs them, and leaves the
// settings alone.
#include "settings_ui/AboutDialog.h"
#include "settings_ui/SettingsDialog.h"
#include "tests/fakes/FakeLoginStart.h"
#include "tests/fakes/FakeSettingsPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/TestApplication.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/fakes/QtPrinters.h"

using namespace vekora;

namespace {

QString sourceFile(const QString& path) {
    QFile f(qEnvironmentVariable("VEKORA_SOURCE_DIR") + u'/' + path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

TEST(AboutDialog, ShowsTheInstalledCopyrightAndTheLicenceAndChangesNoSetting) {
    test::application();
    test::TempDir app;
    test::FakeLoginStart login;
    Settings settings;
    SettingsFile file(app.path(), app.file("sys/sysfile.ini"), {});
    test::FakeSettingsPorts ports;
    SettingsScreen screen(settings, file, AppPaths(app.path()), login, ports);
    file.save(Settings{});
    const QByteArray before = app.read("sys/sysfile.ini");

    SettingsDialog dialog(screen, ports);
    dialog.loadScreen();
    dialog.show();
    EXPECT_EQ(dialog.findChild<AboutDialog*>(), nullptr);  // made only when asked for
    test::child<QPushButton>(&dialog, QStringLiteral("About"))->click();

    auto* about = dialog.findChild<AboutDialog*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("情報"));
    // The very files the package installs, built in: none is empty or stale.
    const QString notices = test::child<QPlainTextEdit>(about, QStringLiteral("AboutNotices"))->toPlainText();
    const QString licence = test::child<QPlainTextEdit>(about, QStringLiteral("AboutLicence"))->toPlainText();
    EXPECT_EQ(notices, sourceFile(QStringLiteral("packaging/copyright")));
    EXPECT_EQ(licence, sourceFile(QStringLiteral("LICENSE")));
    EXPECT_TRUE(licence.startsWith(QStringLiteral("                    GNU GENERAL PUBLIC LICENSE\n"
                                                  "                       Version 3, 29 June 2007")));
    for (const char* source : {"EDICT", "KANJIDIC", "IPAdic", "NAIST-jdic", "nitech_jp_atr503_m001", "CC-BY-SA-3.0",
                               "CC-BY-3.0", "espeak-ng", "fluid-soundfont-gm"})
        EXPECT_TRUE(notices.contains(QLatin1String(source))) << source;

    // Closing it goes back to the settings screen, which stays open with nothing saved.
    about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog.findChild<AboutDialog*>(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(app.read("sys/sysfile.ini"), before);
}

}  // namespace
