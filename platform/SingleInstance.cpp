#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vekora {

namespace {

// A folder where no other local user can create or replace files: ours, and
// writable by nobody else (a shared folder such as /tmp never qualifies).
bool onlyOurs(const QString& dir) {
    if (dir.isEmpty()) return false;
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(QString lockPath) : path_(std::move(lockPath)) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool SingleInstanceLock::tryAcquire() {
    if (fd_ >= 0) return true;
    if (path_.isEmpty()) return true;  // no safe folder: never keep the user from the board
    const QByteArray p = QFile::encodeName(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;  // cannot lock at all: never keep the user from the board
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

QString SingleInstanceLock::defaultPathFor(const QString& appDir) {
    QString dir = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!onlyOurs(dir)) dir = QDir::homePath();
    if (!onlyOurs(dir)) return {};
    const QByteArray h = QCryptographicHash::hash(QDir(appDir).canonicalPath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return dir + QStringLiteral("/.vekora-%1-%2.lock").arg(QString::number(::getuid()), QString::fromLatin1(h));
}

}  // namespace vekora
