// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/DesktopSettingsPorts.h"

#include "core/Log.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SingleInstance.h"

#include <QColorDialog>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace vekora {

// stateLock may be null; mayChangeState() then permits changes.
DesktopSettingsPorts::DesktopSettingsPorts(const AppPaths& paths, SingleInstanceLock* stateLock)
    : trial_(paths.rudoraPath()), stateLock_(stateLock) {}

// The audio output's own check, the one every cue sound passes.
bool DesktopSettingsPorts::playable(const QByteArray& wav) const {
    // A recording counts as playable only when the audio output's decoder accepts it at this rate.
    // The decoded result is thrown away.
    return SdlAudioOutput::decodeWav(wav, 44100).has_value();
}

std::optional<QColor> DesktopSettingsPorts::pickColour(QWidget* parent) {
    // The picker starts on its own default colour, not the swatch's.
    const QColor c = QColorDialog::getColor(QColor(), parent);
    if (!c.isValid()) return std::nullopt;
    return c;
}

QString DesktopSettingsPorts::choosePhraseFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, fmenu2Text::PhraseChoose, QString(), QStringLiteral("WAV (*.wav *.WAV)"));
}

QString DesktopSettingsPorts::chooseArchive(QWidget* parent, bool forSave) {
    const QString filter = QStringLiteral("Vekora のバックアップ (*.vkb);;すべてのファイル (*)");
    if (forSave) {
        // Suggests a name in the home folder: "vekora-backup-" plus the current date as eight
        // digits (year, month, day) plus ".vkb". Example: for a given day it becomes
        // ~/vekora-backup-YYYYMMDD.vkb.
        const QString suggested = QDir::homePath() + QStringLiteral("/vekora-backup-") +
                                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".vkb");
        return QFileDialog::getSaveFileName(parent, QStringLiteral("バックアップの保存先"), suggested, filter);
    }
    return QFileDialog::getOpenFileName(parent, QStringLiteral("戻すバックアップ"), QDir::homePath(), filter);
}

bool DesktopSettingsPorts::confirm(QWidget* parent, const QString& question) {
    // No is the default button, so pressing Enter without choosing declines.
    return QMessageBox::question(parent, QStringLiteral("確認"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void DesktopSettingsPorts::tell(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("お知らせ"), text);
}

void DesktopSettingsPorts::trySpeech(const Options& shown) {
    // A failed trial is only logged. The settings screen receives no result.
    if (const QString err = trial_.speak(shown); !err.isEmpty()) qCWarning(lcSettings, "%s", qPrintable(err));
}

// A null lock means this process already holds it, so changes are always allowed. Otherwise the
// answer is whatever tryAcquire() gives on this call.
bool DesktopSettingsPorts::mayChangeState() { return !stateLock_ || stateLock_->tryAcquire(); }

}  // namespace vekora
