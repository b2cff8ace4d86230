// Showing held memos in batches, against a window system the test plays: one that maps every
// memo shown, none, or some, with memos taken away or hidden and commands coming in while the
// start goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/memo/batch_showing.h"

namespace tacklet {
namespace {

// What the window manager does with a memo shown to it.
enum class Maps { All, None, EvenOnes };

// A window system with one timer: it maps what it maps before any wait can run out, and the
// wait runs out only when nothing else happens.
class FakeWindowSystem {
  public:
    FakeWindowSystem(ShowLimits limits, Maps maps) : plan_(limits), maps_(maps) {}

    void start(std::size_t count, bool mapsReported = true) {
        mapsReported_ = mapsReported;
        apply(plan_.start(count, mapsReported));
    }
    // The memo went (destroyed, or hidden while held): the window manager never maps it.
    void gone(std::size_t memo) {
        gone_.insert(memo);
        toMap_.erase(std::remove(toMap_.begin(), toMap_.end(), memo), toMap_.end());
        unmapped_.erase(memo);
        apply(plan_.gone(memo));
    }
    void stopHolding() {
        plan_.stopHolding();
        waitRuns_ = false;
    }
    // Runs until nothing is held any more; false when it stops with memos still held.
    bool runToTheEnd() {
        for (int steps = 0; steps < 100000; ++steps) {
            if (plan_.finished()) {
                return true;
            }
            if (!toMap_.empty()) {
                const std::size_t memo = toMap_.front();
                toMap_.pop_front();
                unmapped_.erase(memo);
                apply(plan_.mapped(memo));
            } else if (waitRuns_) {
                ++waitsEnded;
                waitRuns_ = false;
                apply(plan_.waitEnded());
            } else {
                return false;  // nothing left that could move the start on
            }
        }
        return false;
    }

    const BatchShowing& plan() const { return plan_; }
    bool waitRuns() const { return waitRuns_; }
    std::vector<std::size_t> shown;
    int waitsEnded = 0;
    // The most memos shown and not yet mapped at once.
    std::size_t mostUnmapped = 0;

  private:
    void apply(const ShowStep& step) {
        for (std::size_t memo : step.show) {
            EXPECT_EQ(gone_.count(memo), 0u) << "memo " << memo << " shown after it went";
            shown.push_back(memo);
            if (!mapsReported_) {
                continue;
            }
            unmapped_.insert(memo);
            if (maps_ == Maps::All || (maps_ == Maps::EvenOnes && memo % 2 == 0)) {
                toMap_.push_back(memo);
            }
        }
        mostUnmapped = std::max(mostUnmapped, unmapped_.size());
        if (!plan_.waiting()) {
            waitRuns_ = false;
        } else if (step.restartWait) {
            waitRuns_ = true;
        }
    }

    BatchShowing plan_;
    Maps maps_;
    bool mapsReported_ = true;
    bool waitRuns_ = false;
    std::deque<std::size_t> toMap_;
    std::set<std::size_t> unmapped_;
    std::set<std::size_t> gone_;
};

std::vector<std::size_t> upTo(std::size_t n) {
    std::vector<std::size_t> all(n);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

std::vector<std::size_t> without(std::vector<std::size_t> all, std::size_t memo) {
    all.erase(std::remove(all.begin(), all.end(), memo), all.end());
    return all;
}

// Ten memos in batches of four: 0-3, 4-7, 8-9.
constexpr ShowLimits kLimits{5, 4, 2000};

struct StartCase {
    const char* name;
    Maps maps;
    // What happens once the first batch is out, before the window manager maps anything.
    std::function<void(FakeWindowSystem&)> meanwhile;
    std::vector<std::size_t> shown;
    int waitsEnded;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class BatchStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(BatchStart, HandsOutEveryMemoOnceInOrderAndWaitsOnlyWhereItMust) {
    const StartCase& c = GetParam();
    FakeWindowSystem x(kLimits, c.maps);
    x.start(10);
    EXPECT_EQ(x.shown, upTo(4));
    EXPECT_TRUE(x.waitRuns());
    if (c.meanwhile) {
        c.meanwhile(x);
    }
    ASSERT_TRUE(x.runToTheEnd()) << x.shown.size() << " shown";
    EXPECT_EQ(x.shown, c.shown);
    EXPECT_EQ(x.waitsEnded, c.waitsEnded);
    EXPECT_FALSE(x.waitRuns());
    for (std::size_t memo = 0; memo < 10; ++memo) {
        EXPECT_FALSE(x.plan().held(memo)) << memo;
    }
    if (c.maps == Maps::All) {
        // Never more than a batch at once before the window manager.
        EXPECT_LE(x.mostUnmapped, kLimits.batch);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, BatchStart,
    ::testing::Values(
        StartCase{"MapsAll", Maps::All, {}, upTo(10), 0},
        // Only the wait moves the start on: each batch waits for it once.
        StartCase{"MapsNone", Maps::None, {}, upTo(10), 3},
        StartCase{"MapsSome", Maps::EvenOnes, {}, upTo(10), 3},
        StartCase{"HeldMemoDestroyed", Maps::All, [](auto& x) { x.gone(6); }, without(upTo(10), 6),
                  0},
        // Destroyed, or hidden (the window manager maps no hidden window), before it was mapped:
        // its batch goes on without it.
        StartCase{"MemoGoneBeforeItWasMapped", Maps::All, [](auto& x) { x.gone(2); }, upTo(10), 0},
        StartCase{"EveryMemoOfTheBatchGone", Maps::None,
                  [](auto& x) {
                      for (std::size_t memo : upTo(4)) {
                          x.gone(memo);
                      }
                  },
                  upTo(10), 2},
        // Hide-all or show-all: the command has decided for the held memos.
        StartCase{"CommandForEveryMemo", Maps::All, [](auto& x) { x.stopHolding(); }, upTo(4), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchShowing, HoldsOnlyBeyondTheMemosShownAtOnce) {
    BatchShowing plan;
    EXPECT_FALSE(plan.holds(0));
    EXPECT_FALSE(plan.holds(1000));
    EXPECT_TRUE(plan.holds(1001));
    EXPECT_TRUE(plan.finished());
}

TEST(BatchShowing, WithoutMapsReportedEveryMemoGoesOutAtOnceAndNothingWaits) {
    FakeWindowSystem x(kLimits, Maps::None);
    x.start(10, false);
    EXPECT_EQ(x.shown, upTo(10));
    EXPECT_FALSE(x.waitRuns());
    EXPECT_TRUE(x.plan().finished());
}

// A batch the wait gave up on: its late maps keep the next batch waiting, as the window manager
// is still busy, but they do not finish it.
TEST(BatchShowing, LateMapsOfABatchGivenUpOnRestartTheWaitOnly) {
    BatchShowing plan(kLimits);
    ASSERT_EQ(plan.start(10, true).show, upTo(4));
    const ShowStep second = plan.waitEnded();
    ASSERT_EQ(second.show, (std::vector<std::size_t>{4, 5, 6, 7}));
    EXPECT_TRUE(second.restartWait);
    for (std::size_t memo : upTo(4)) {
        const ShowStep late = plan.mapped(memo);
        EXPECT_TRUE(late.show.empty()) << memo;
        EXPECT_TRUE(late.restartWait) << memo;
    }
    for (std::size_t memo : {4, 5, 6}) {
        const ShowStep step = plan.mapped(memo);
        EXPECT_TRUE(step.show.empty()) << memo;
        EXPECT_TRUE(step.restartWait) << memo;
    }
    // A map told twice counts once.
    EXPECT_TRUE(plan.mapped(6).show.empty());
    EXPECT_EQ(plan.mapped(7).show, (std::vector<std::size_t>{8, 9}));
    EXPECT_TRUE(plan.gone(8).show.empty());
    EXPECT_TRUE(plan.mapped(9).show.empty());
    EXPECT_TRUE(plan.finished());
    EXPECT_FALSE(plan.waiting());
    // Whatever comes after the end changes nothing.
    EXPECT_TRUE(plan.waitEnded().show.empty());
    EXPECT_TRUE(plan.mapped(3).show.empty());
}

}  // namespace
}  // namespace tacklet
