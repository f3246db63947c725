// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "試しに話す": rudora speaks a sample with the voice options as the settings
// screen shows them, before ＯＫ saves them. The values reach rudora through an
// options file of their own, so vekora.ini is not touched.
#include "core/Options.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vekora {

class SpeechTrial {
public:
    static const QString kSample;

    explicit SpeechTrial(QString rudoraPath);
    // A trial still speaking is ended with the screen.
    ~SpeechTrial();
    SpeechTrial(const SpeechTrial&) = delete;
    SpeechTrial& operator=(const SpeechTrial&) = delete;

    // Speaks the sample with these options, ending a trial still speaking. Returns
    // why it could not (the caller reports it), empty when rudora was started.
    QString speak(const Options& shown);
    // The trial's rudora, for tests: waits until it has ended.
    bool waitForEnd(int ms);
    qint64 processId() const { return process_ ? process_->processId() : 0; }

private:
    void stop();

    QString rudora_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace vekora
