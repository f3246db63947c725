#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vekora {

SingleInstanceLock::SingleInstanceLock(QString lockPath) : path_(std::move(lockPath)) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool SingleInstanceLock::tryAcquire() {
    if (fd_ >= 0) return true;
    const QByteArray p = QFile::encodeName(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
    const QByteArray h = QCryptographicHash::hash(QDir(appDir).canonicalPath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return dir + QStringLiteral("/vekora-%1-%2.lock").arg(QString::number(::getuid()), QString::fromLatin1(h));
}

}  // namespace vekora
