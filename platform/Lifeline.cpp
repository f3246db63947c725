// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Lifeline.h"
#include "core/Log.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vekora {
namespace {

// Collects a child whose end of the link has closed: it is leaving. One that
// closed its end and lives on is no longer reachable through the link, so it is
// ended by its id.
void collect(pid_t pid) {
    if (pid <= 0) return;
    int status = 0;
    pid_t got;
    do got = ::waitpid(pid, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got != 0) return;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

LinkedChild::LinkedChild() = default;

LinkedChild::~LinkedChild() { close(); }

void LinkedChild::leavingClosed(pid_t pid) {
    for (auto it = leaving_.begin(); it != leaving_.end(); ++it) {
        if (it->pid != pid) continue;
        char byte;
        const ssize_t n = ::recv(it->fd, &byte, 1, MSG_DONTWAIT);
        if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) return;
        it->notifier->setEnabled(false);
        it->notifier.release()->deleteLater();
        collect(it->pid);
        ::close(it->fd);
        leaving_.erase(it);
        return;
    }
}

void LinkedChild::close() {
    for (Leaving& l : leaving_) {
        l.notifier.reset();
        ::close(l.fd);
    }
    leaving_.clear();
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_.reset();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pid_ = -1;
}

bool LinkedChild::start(const QString& program, const QStringList& args, std::function<void()> onEnded,
                        const QStringList& environment) {
    if (pid_ > 0) {
        // Still finishing what it was asked to say: it is asked to end, and its
        // exit is collected when it comes.
        end();
        leaving_.push_back({fd_, pid_, std::move(notifier_)});
        Leaving& l = leaving_.back();
        QObject::disconnect(l.notifier.get(), nullptr, nullptr, nullptr);
        QObject::connect(l.notifier.get(), &QSocketNotifier::activated, [this, pid = l.pid] { leavingClosed(pid); });
        fd_ = -1;
        pid_ = -1;
    }
    if (!QFileInfo(program).isExecutable()) {
        qCWarning(lcSession, "cannot start %s: no such program", qPrintable(program));
        return false;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        qCWarning(lcSession, "cannot start %s: no link (%s)", qPrintable(program), std::strerror(errno));
        return false;
    }
    // Everything the child needs is made before the fork: after it, only calls
    // that are safe in a copy of a threaded process.
    std::vector<std::string> argStore{QFile::encodeName(program).toStdString()};
    for (const QString& a : args) argStore.push_back(a.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string prefix = std::string(kLifelineVariable) + '=';
    std::vector<std::string> envStore{prefix + std::to_string(fds[1])};
    std::vector<std::string> replaced{prefix};
    for (const QString& e : environment) {
        if (!e.contains(u'=') || e.startsWith(u'=')) continue;
        envStore.push_back(e.toLocal8Bit().toStdString());
        replaced.push_back(envStore.back().substr(0, envStore.back().find('=') + 1));
    }
    for (char** e = environ; e && *e; ++e)
        if (std::none_of(replaced.begin(), replaced.end(),
                         [e](const std::string& name) { return std::strncmp(*e, name.c_str(), name.size()) == 0; }))
            envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        qCWarning(lcSession, "cannot start %s (%s)", qPrintable(program), std::strerror(errno));
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // Its own session, as a detached program: a terminal's Ctrl-C for the board is not for it.
        ::setsid();
        ::fcntl(fds[1], F_SETFD, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    fd_ = fds[0];
    pid_ = pid;
    ending_ = false;
    onEnded_ = std::move(onEnded);
    // Nothing is ever written into the link: it becomes readable only at its end.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { linkClosed(); });
    return true;
}

void LinkedChild::end() {
    if (fd_ < 0 || ending_) return;
    ending_ = true;
    // The child reads the end of the stream; this side still sees when it has gone.
    ::shutdown(fd_, SHUT_WR);
}

void LinkedChild::linkClosed() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) return;
    notifier_->setEnabled(false);  // the end of a stream stays readable
    const bool asked = ending_;
    collect(pid_);
    ::close(fd_);
    fd_ = -1;
    pid_ = -1;
    ending_ = false;
    notifier_.release()->deleteLater();
    // Taken out first: the call may start the next child, which sets a new one.
    std::function<void()> ended = std::move(onEnded_);
    onEnded_ = nullptr;
    if (!asked && ended) ended();
}

int takeLifeline() {
    const char* value = std::getenv(kLifelineVariable);
    if (!value) return -1;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    const bool number = end != value && *end == '\0' && fd >= 0 && fd < 65536;
    ::unsetenv(kLifelineVariable);
    // Only a socket is a link: a stale name must not make the program watch some other file.
    struct stat st {};
    if (!number || ::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
}

LifelineWatch::LifelineWatch(int fd, std::function<void()> onGone) : fd_(fd), onGone_(std::move(onGone)) {
    if (fd_ < 0) return;
    // Nobody writes into the link: it becomes readable only at its end.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        notifier_->setEnabled(false);  // the end of a stream stays readable
        if (onGone_) onGone_();
    });
}

LifelineWatch::~LifelineWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vekora
