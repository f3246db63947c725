#pragma once
// One board per user and program folder. The lock is an flock on a file in the
// user's runtime folder (or home folder without one): the kernel drops it when the
// process ends, so a crashed instance can never leave it stuck. A folder other
// local users can write to is never used, so none of them can hold the lock.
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

    // The lock file for a program folder; empty when no folder is safe (then there is no lock).
    static QString defaultPathFor(const QString& appDir);

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace vekora
