// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One board per program folder. The lock is an flock on a file inside the
// folder itself, so every program that changes the folder's files (the board,
// @BACKUP, @RESTORE, the carer's page) finds the same lock whatever its
// environment (sudo -u, ssh, cron lack XDG_RUNTIME_DIR). The kernel drops it
// when the process ends, so a crashed instance can never leave it stuck.
#include <QString>

namespace vekora {

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(QString lockPath);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process holds the lock (it keeps it until destroyed).
    bool tryAcquire();
    bool held() const { return fd_ >= 0; }

    // The lock file of a program folder: <appDir>/.vekora.lock.
    static QString defaultPathFor(const QString& appDir);

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace vekora
