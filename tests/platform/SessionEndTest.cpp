// The ways the session ends the programs: termination signals reach the event
// loop, and the board's lifeline tells rudora that the board is gone.
#include "platform/Lifeline.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryFile>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vekora;

namespace {

class EventLoop : public ::testing::Test {
protected:
    // Runs the event loop until done() or a deadline; true when done.
    bool runUntil(const std::function<bool()>& done) {
        QTimer deadline;  // wakes the wait below when nothing else comes
        deadline.start(50);
        const QDeadlineTimer limit(10000);
        while (!done()) {
            if (limit.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    int argc_ = 1;
    char arg0_[8] = "tests";
    char* argv_[2] = {arg0_, nullptr};
    QCoreApplication app_{argc_, argv_};
};

bool isDefault(int signo) {
    struct sigaction sa {};
    ::sigaction(signo, nullptr, &sa);
    return sa.sa_handler == SIG_DFL;
}

}  // namespace

TEST_F(EventLoop, TerminationSignalsArriveInTheEventLoopInOrder) {
    std::vector<int> got;
    {
        TerminationSignals s([&](int signo) { got.push_back(signo); });
        // Without the handler each of these ends the test process.
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        ::raise(SIGINT);
        EXPECT_TRUE(got.empty());  // nothing runs inside the signal handler
        ASSERT_TRUE(runUntil([&] { return got.size() == 3; }));
        EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
        ::raise(SIGTERM);  // a second one is told too
        ASSERT_TRUE(runUntil([&] { return got.size() == 4; }));
    }
    for (int s : TerminationSignals::kSignals) EXPECT_TRUE(isDefault(s)) << s;
}

TEST_F(EventLoop, TheLifelineTellsOnceWhenTheBoardEnds) {
    auto board = std::make_unique<BoardLifeline>();
    const char* name = std::getenv(kLifelineVariable);
    ASSERT_NE(name, nullptr);
    const int inherited = ::dup(std::atoi(name));  // what a child holds after exec
    ::setenv(kLifelineVariable, std::to_string(inherited).c_str(), 1);

    const int fd = takeLifeline();
    EXPECT_EQ(fd, inherited);
    EXPECT_EQ(std::getenv(kLifelineVariable), nullptr);  // it goes no further
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);

    int gone = 0;
    LifelineWatch watch(fd, [&] { ++gone; });
    QCoreApplication::processEvents();
    EXPECT_EQ(gone, 0);  // the board is alive
    board.reset();       // as the kernel does at any end, kill -9 included
    ASSERT_TRUE(runUntil([&] { return gone > 0; }));
    // The end of a pipe stays readable: a watch left on would fire at every pass.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(gone, 1);
}

TEST(Lifeline, OnlyAPipeNamedInTheEnvironmentIsTaken) {
    ::unsetenv(kLifelineVariable);
    EXPECT_EQ(takeLifeline(), -1);  // started by hand: no watch

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    for (const std::string& value : {std::to_string(file.handle()), std::string("12x"), std::string("-3"),
                                     std::string("999"), std::string()}) {
        ::setenv(kLifelineVariable, value.c_str(), 1);
        EXPECT_EQ(takeLifeline(), -1) << value;
        EXPECT_EQ(std::getenv(kLifelineVariable), nullptr) << value;
    }
}
