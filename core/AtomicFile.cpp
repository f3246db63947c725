// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vekora {

namespace {

// Temporary files are named ".<target>" + this + six random characters, so that
// the clean-up at start can tell them from anything else in the folder.
constexpr char kTempMark[] = ".vekora-tmp-";
constexpr int kTempRandom = 6;

QString errorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QByteArray randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof(kChars)) - 2);
    QByteArray s;
    for (int i = 0; i < kTempRandom; ++i) s += kChars[pick(rng)];
    return s;
}

// A file without any write permission is a carer's lock, even for root.
bool protectedFile(const QByteArray& target, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0;
}

bool isLeftoverName(const char* name) {
    const std::size_t n = std::strlen(name);
    const std::size_t mark = sizeof(kTempMark) - 1;
    if (n < 2 + mark + kTempRandom || name[0] != '.') return false;
    return std::memcmp(name + n - kTempRandom - mark, kTempMark, mark) == 0;
}

// Writes data into a file that must not exist yet (O_EXCL, and a link standing
// at its name is never followed), flushed to disk. With `like`, the file is
// given that file's owner where we may and its permissions; without, it is
// created with newFileMode less the umask. On failure nothing is left at `path`.
std::optional<QString> writeExclusive(const QByteArray& path, const QByteArray& data, const struct stat* like,
                                      unsigned newFileMode, int* openErrno = nullptr) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          like ? 0600u : (newFileMode & 0666u));
    if (fd < 0) {
        if (openErrno) *openErrno = errno;
        return errorText(errno);
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(path.constData());
        return std::optional<QString>(errorText(err));
    };
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    if (like) {
        // Owner and group as before where we may set them (root saving a user's file).
        if (::fchown(fd, like->st_uid, like->st_gid) != 0) { /* not ours to give away: keep ours */ }
        if (::fchmod(fd, like->st_mode & 07777) != 0) return fail(errno);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(path.constData());
        return errorText(err);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> resolveSaveTarget(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(p);
        if (!info.isSymLink()) return p;
        const QString next = info.symLinkTarget();
        if (next.isEmpty()) return std::nullopt;
        p = next;
    }
    return std::nullopt;  // a loop of links
}

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data, unsigned newFileMode) {
    const std::optional<QString> resolved = resolveSaveTarget(path);
    if (!resolved) return errorText(ELOOP);
    const QFileInfo info(*resolved);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return QStringLiteral("not a regular file");
        if (protectedFile(target, old)) return QStringLiteral("the file is write-protected");
    } else if (errno != ENOENT) {
        return errorText(errno);
    }

    // A new file is created 0666 so that the umask decides who may read it; a
    // replaced one is given the old file's permissions.
    QByteArray tmp;
    std::optional<QString> err = errorText(EEXIST);
    for (int attempt = 0; attempt < 100 && err; ++attempt) {
        tmp = dir + "/." + QFile::encodeName(info.fileName()) + kTempMark + randomSuffix();
        int openErrno = 0;
        err = writeExclusive(tmp, data, exists ? &old : nullptr, newFileMode, &openErrno);
        if (err && openErrno != EEXIST) return err;
    }
    if (err) return err;
    if (::rename(tmp.constData(), target.constData()) != 0) {
        int e = errno;
        ::unlink(tmp.constData());
        return errorText(e);
    }
    // Make the rename itself durable.
    syncFolder(info.absolutePath());
    return std::nullopt;
}

std::optional<QString> writeStageFile(const QString& stagePath, const QByteArray& data, const QString& likeFile,
                                      unsigned newFileMode) {
    const QByteArray stage = QFile::encodeName(stagePath);
    struct stat like {};
    const bool haveLike = !likeFile.isEmpty() && ::stat(QFile::encodeName(likeFile).constData(), &like) == 0;
    // Only the holder of the folder's lock stages files, so whatever stands at the
    // name is left over from a run cut short: its name goes, never what it names.
    if (::unlink(stage.constData()) != 0 && errno != ENOENT) return errorText(errno);
    return writeExclusive(stage, data, haveLike ? &like : nullptr, newFileMode);
}

bool syncFolder(const QString& dir) {
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

bool isWriteProtected(const QString& path) {
    const std::optional<QString> resolved = resolveSaveTarget(path);
    if (!resolved) return false;
    const QByteArray target = QFile::encodeName(*resolved);
    struct stat st {};
    return ::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode) && protectedFile(target, st);
}

std::optional<QByteArray> readWholeFile(const QString& path, qsizetype maxBytes) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    data.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    // Read one byte past the size seen: a file that grew meanwhile is read to its cap at most.
    for (;;) {
        if (got == data.size()) {
            if (data.size() >= maxBytes + 1) break;
            data.resize(std::min<qsizetype>(maxBytes + 1, std::max<qsizetype>(data.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes) return std::nullopt;
    data.truncate(got);
    return data;
}

bool copyFileAtomically(const QString& from, const QString& to) {
    auto data = readWholeFile(from);
    if (!data) return false;
    struct stat st {};
    const unsigned mode = ::stat(QFile::encodeName(from).constData(), &st) == 0 ? (st.st_mode & 0666u) : 0666u;
    return !writeFileAtomically(to, *data, mode).has_value();
}

int removeLeftoverTemporaries(const QString& dir) {
    const QByteArray native = QFile::encodeName(dir);
    DIR* d = ::opendir(native.constData());
    if (!d) return 0;
    int removed = 0;
    const int dfd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        if (!isLeftoverName(e->d_name)) continue;
        struct stat st {};
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

void syncAllFiles() { ::sync(); }

}  // namespace vekora
