// SPDX-License-Identifier: GPL-3.0-or-later
// 設定: opens vekora directly on its settings screen, then ends.
#include "launcher/Launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

namespace {

// Starts a program with an argument list, detached, in the program's folder.
class DetachedLauncher final : public vekora::ProcessLauncher {
public:
    explicit DetachedLauncher(QString workingDir) : workingDir_(std::move(workingDir)) {}
    bool startDetached(const QString& program, const QStringList& args, bool) override {
        return QProcess::startDetached(program, args, workingDir_);
    }

private:
    QString workingDir_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // its own command line is ignored
    const QString appDir = QCoreApplication::applicationDirPath();
    DetachedLauncher launcher(appDir);
    QTextStream err(stderr);
    return vekora::runLauncher(appDir, launcher, err);
}
