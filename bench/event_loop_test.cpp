// The probe's event loop against a connection whose socket and queue are played by the test.
#include "event_loop.h"

#include <gtest/gtest.h>

#include <deque>

namespace tacklet::bench {
namespace {

// A client that maps its windows in one flush: the first map is on the socket when the probe
// looks; handling it asks the server a question (the window's title), and the other maps come
// while the probe waits for the answer, so that xcb reads them into its queue. Then the client
// sends nothing more, ever.
class OneFlushClient {
  public:
    explicit OneFlushClient(int windows) : later_(windows - 1) { socket_.push_back(1); }

    bool next() {
        // xcb hands out what it has queued first, then reads the socket.
        if (queue_.empty()) {
            queue_.swap(socket_);
        }
        if (queue_.empty()) {
            return false;
        }
        queue_.pop_front();
        ++mapped_;
        asked_ = true;
        return true;
    }
    bool awaiting() const { return asked_; }
    void collect() {
        // The answer comes after the rest of the maps, which xcb queues on its way to it.
        for (; later_ > 0; --later_) {
            queue_.push_back(1);
        }
        asked_ = false;
    }
    bool wait(double) {
        // poll() sees only the socket: events xcb has queued wait here, for nothing.
        sleptWithQueued_ += static_cast<int>(!queue_.empty());
        ++sleeps_;
        if (socket_.empty()) {
            return false;
        }
        return true;
    }

    int mapped_ = 0;
    int sleeps_ = 0;
    int sleptWithQueued_ = 0;

  private:
    std::deque<int> socket_, queue_;
    int later_;
    bool asked_ = false;
};

TEST(ProbeEventLoop, TakesTheEventsReadWhileWaitingForRepliesBeforeItSleeps) {
    for (int windows : {1, 2, 20}) {
        OneFlushClient client(windows);
        const bool done = runUntil(
            client, [&] { return client.mapped_ == windows; }, [] { return 100.0; });
        EXPECT_TRUE(done) << windows;
        EXPECT_EQ(client.mapped_, windows);
        EXPECT_EQ(client.sleptWithQueued_, 0) << windows;
        // Everything was there without a wake-up.
        EXPECT_EQ(client.sleeps_, 0) << windows;
    }
}

TEST(ProbeEventLoop, QuietEndsTheLoopOnceEverythingIsTaken) {
    // Waiting for more than the client sends: the loop ends when the socket stays quiet, with
    // every event taken.
    OneFlushClient client(20);
    EXPECT_FALSE(runUntil(
        client, [] { return false; }, [] { return 100.0; }));
    EXPECT_EQ(client.mapped_, 20);
    EXPECT_EQ(client.sleptWithQueued_, 0);
    EXPECT_EQ(client.sleeps_, 1);
}

}  // namespace
}  // namespace tacklet::bench
