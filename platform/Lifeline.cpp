#include "platform/Lifeline.h"
#include "core/Log.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vekora {

BoardLifeline::BoardLifeline() {
    int fds[2];
    // Both ends close on exec; the read end is opened up below, the write end never is.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        qCWarning(lcSession, "no lifeline for rudora (%s): it ends only on its end request",
                     std::strerror(errno));
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
    ::fcntl(readFd_, F_SETFD, 0);
    ::setenv(kLifelineVariable, std::to_string(readFd_).c_str(), 1);
}

BoardLifeline::~BoardLifeline() {
    if (readFd_ < 0) return;
    ::unsetenv(kLifelineVariable);
    ::close(writeFd_);
    ::close(readFd_);
}

int takeLifeline() {
    const char* value = std::getenv(kLifelineVariable);
    if (!value) return -1;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    const bool number = end != value && *end == '\0' && fd >= 0 && fd < 65536;
    ::unsetenv(kLifelineVariable);
    // Only a pipe is a lifeline: a stale name must not make the program watch some other file.
    struct stat st {};
    if (!number || ::fstat(static_cast<int>(fd), &st) != 0 || !S_ISFIFO(st.st_mode)) return -1;
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
}

LifelineWatch::LifelineWatch(int fd, std::function<void()> onGone) : fd_(fd), onGone_(std::move(onGone)) {
    if (fd_ < 0) return;
    // Nobody writes into the pipe: it becomes readable only at its end.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        notifier_->setEnabled(false);  // the end of a pipe stays readable
        if (onGone_) onGone_();
    });
}

LifelineWatch::~LifelineWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vekora
