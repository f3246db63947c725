// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/SpeechTrial.h"

#include "core/AtomicFile.h"

#include <QProcessEnvironment>

namespace vekora {

const QString SpeechTrial::kSample = QStringLiteral("こんにちは。きょうは いい てんきですね。");

SpeechTrial::SpeechTrial(QString rudoraPath) : rudora_(std::move(rudoraPath)) {}

SpeechTrial::~SpeechTrial() { stop(); }

// Does nothing when no trial has started or its rudora has already ended; otherwise kills it and
// waits up to three seconds for it to finish.
void SpeechTrial::stop() {
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    process_->kill();  // our own child, by its process id
    process_->waitForFinished(3000);
}

QString SpeechTrial::speak(const Options& shown) {
    stop();
    if (!dir_.isValid()) return QStringLiteral("no temporary folder for the speech trial");
    const QString options = dir_.filePath(QStringLiteral("vekora.ini"));
    if (auto err = writeFileAtomically(options, formatOptions(shown, {})))
        return QStringLiteral("speech trial: %1: %2").arg(options, *err);
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The inherited environment plus one variable naming the trial's options file, which is how
    // this rudora finds the shown values.
    env.insert(QLatin1String(kOptionsFileVariable), options);
    process_->setProcessEnvironment(env);
    // rudora's standard output is discarded, while its error output goes to this program's own.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(rudora_, {kSample});
    // Waits only for the start, not for the speech; the empty return means started.
    if (!process_->waitForStarted(5000)) return QStringLiteral("speech trial: cannot start %1: %2").arg(rudora_, process_->errorString());
    return {};
}

// True at once when no trial was ever started.
bool SpeechTrial::waitForEnd(int ms) { return !process_ || process_->waitForFinished(ms); }

}  // namespace vekora
