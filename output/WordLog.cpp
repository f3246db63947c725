// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/WordLog.h"
#include "core/Log.h"

#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vekora {

WordLog::WordLog(const Settings& settings, TextState& text, Runtime& runtime, QString sysDir)
    : settings_(settings), text_(text), runtime_(runtime), sysDir_(std::move(sysDir)) {}

QString WordLog::fileNameFor(const QDate& day) {
    return QStringLiteral("WordLog_") + day.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt");
}

QString WordLog::pathFor(const QDate& day) const { return sysDir_ + QLatin1Char('/') + fileNameFor(day); }

std::optional<QString> WordLog::文書out() {
    if (!settings_.WordLog) return std::nullopt;
    if (text_.確定文章.isEmpty() && text_.入力文章.isEmpty()) return std::nullopt;

    const QString sentence = text_.確定文章 + text_.入力文章;
    // The ring first: recall and "♪" must find the sentence even when the disk fails.
    const int ringSize = static_cast<int>(text_.SentenceHistory.size());
    text_.HistoryIndex = (text_.HistoryIndex < 0 || text_.HistoryIndex + 1 >= ringSize) ? 0 : text_.HistoryIndex + 1;
    text_.SentenceHistory[static_cast<size_t>(text_.HistoryIndex)] = sentence;

    // Read the clock once, so a sentence finished at midnight names one day only.
    const QString path = pathFor(runtime_.currentDateTime().date());
    auto error = appendLine(path, sentence);
    if (error) qCWarning(lcWordLog, "word log not written: %s", qPrintable(*error));
    return error;
}

// One write of the whole line at the end of the file; a write that stops short
// is cut back, so a failure never leaves half a line for the next one to follow.
std::optional<QString> WordLog::appendLine(const QString& path, const QString& line) {
    if (!QDir().mkpath(sysDir_)) return sysDir_ + QStringLiteral(": cannot create the folder");

    QByteArray bytes = toShiftJis(line).bytes;
    bytes.append("\r\n", 2);

    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO put at the log's path must not hold up the press that
    // writes to it; only a regular file is written.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));

    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        ::close(fd);
        return path + QStringLiteral(": not a regular file");
    }
    const bool sized = true;

    std::optional<QString> error;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
            break;
        }
        done += n;
    }
    if (error) {
        if (done > 0 && sized && ::ftruncate(fd, before.st_size) != 0) {
            // The reason above is what gets reported; there is nothing more to undo.
        }
    } else if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        // The line is in the file but may not survive a power cut.
        error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (::close(fd) != 0 && !error) error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return error;
}

}  // namespace vekora
