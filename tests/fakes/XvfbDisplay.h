// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An X server of the test's own, on a display number it picks itself and tells
// once it is ready (-displayfd); it ends with the object.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vekora::test {

class XvfbDisplay {
public:
    // `screen` as Xvfb takes it, such as "640x480x24"; `extra` goes after it (such as
    // "-noreset"). display() is empty if it did not start.
    explicit XvfbDisplay(const QString& screen, const QStringList& extra = {}) {
        proc_.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                        QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                                                        QStringLiteral("tcp")} +
                                                extra);
        QByteArray out;
        QDeadlineTimer deadline(15000);
        while (!out.contains('\n') && !deadline.hasExpired() && proc_.state() != QProcess::NotRunning) {
            proc_.waitForReadyRead(200);
            out += proc_.readAllStandardOutput();
        }
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (ok) display_ = QStringLiteral(":%1").arg(n);
    }
    ~XvfbDisplay() {
        if (proc_.state() == QProcess::NotRunning) return;
        proc_.terminate();  // by its own PID
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    const QString& display() const { return display_; }

private:
    QProcess proc_;
    QString display_;
};

}  // namespace vekora::test
