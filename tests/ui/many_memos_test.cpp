// A start with more memos than are shown as they are made: the memos are held and handed to the
// window manager in batches. Whatever comes while the start goes on (a command, a save, another
// version of the data file) applies to every memo, held ones included.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdio>

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/memo/reload_plan.h"
#include "core/store/data_file.h"
#include "ui/app/data_file_follower.h"
#include "ui/app/main_window.h"
#include "ui/app/program_commands.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;

// Thirteen memos, held beyond ten, in batches of four.
constexpr std::size_t kStored = 13;
constexpr std::size_t kShowAtOnce = 10;
constexpr std::size_t kBatch = 4;
// Long enough that only the window manager's maps move the start on.
constexpr int kNoWait = 600000;

// A window system that says when it maps a memo, as X11 does; the test plays its window
// manager.
class MappingDesk : public MemoDesk {
  public:
    MappingDesk(WindowSystem& windowSystem, Settings& settings, int waitMs)
        : MemoDesk(windowSystem, settings) {
        setShowLimits({kShowAtOnce, kBatch, waitMs});
    }
    // The window manager maps every memo shown that it has not mapped yet.
    void mapShown() {
        for (MemoWindow* memo : memos()) {
            if (memo->isVisible() && mapped_.insert(memo).second) {
                emit memo->mapped();
            }
        }
    }

  protected:
    bool mapsReported() const override { return true; }

  private:
    std::set<MemoWindow*> mapped_;
};

class ManyMemos : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.MemoFont = systemLogFont();
        for (std::size_t i = 0; i < kStored; ++i) {
            const auto n = static_cast<std::int16_t>(i);
            stored.push_back({static_cast<std::int16_t>(20 + 40 * n),
                              static_cast<std::int16_t>(30 + 25 * n), 90, 30,
                              "1memo " + std::to_string(i)});
        }
        testing::writeFile(dataFile(), formatDataFile(stored));
    }

    QString dataFile() const { return dir.filePath(QStringLiteral("tacklet.dat")); }

    // Starts the program; once the memos count as loaded, the first batch is out and the rest
    // are held, until the window manager maps the first (or, with a short wait, for as long as
    // the machine takes to get there).
    void start(int waitMs = kNoWait) {
        auto owned = std::make_unique<MappingDesk>(windowSystem, settings, waitMs);
        desk = owned.get();
        MainWindowOptions options = optionsBelow(dir.path(), dir.path());
        options.autoSaveDelayMs = 600000;
        window = std::make_unique<MainWindow>(windowSystem, settings, options, std::move(owned));
        QObject::connect(desk, &MemoDesk::holdingEnded, [this] { ended = true; });
        if (followTimings) {
            follower = std::make_unique<DataFileFollower>(*window, *followTimings);
            QObject::connect(&window->session(), &Session::memosLoaded, follower.get(),
                             &DataFileFollower::start);
        }
        ASSERT_TRUE(startAndWaitForMemos(*window));
        commands = std::make_unique<ProgramCommands>(*window);
        ASSERT_EQ(desk->count(), kStored);
        if (waitMs == kNoWait) {
            ASSERT_EQ(visible(), kBatch);
            ASSERT_TRUE(desk->holding());
        }
    }

    std::size_t visible() const {
        std::size_t n = 0;
        for (MemoWindow* memo : desk->memos()) {
            n += memo->isVisible() ? 1 : 0;
        }
        return n;
    }
    // The window manager maps what it is shown, or nothing, until no memo is held.
    bool runToTheEnd(bool maps = true) {
        return QTest::qWaitFor(
            [&] {
                if (maps) {
                    desk->mapShown();
                }
                return ended;
            },
            60000);
    }
    CommandReply run(CommandKind kind) {
        std::optional<CommandAnswer> got;
        commands->run({kind, {}}, [&](const CommandAnswer& a) { got = a; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 60000));
        return got.value_or(CommandAnswer{}).reply;
    }

    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    std::vector<MemoRecord> stored;
    std::optional<FollowTimings> followTimings;
    std::unique_ptr<MainWindow> window;
    MappingDesk* desk = nullptr;
    std::unique_ptr<DataFileFollower> follower;
    std::unique_ptr<ProgramCommands> commands;
    bool ended = false;
};

// The window manager maps every memo it is shown, or none: then the wait moves the start on.
// Either way every memo comes up, the last record in front.
TEST_F(ManyMemos, EveryMemoComesUpWhetherTheWindowManagerMapsThemOrNot) {
    for (const bool maps : {true, false}) {
        SCOPED_TRACE(maps ? "maps them" : "maps none");
        ended = false;
        testing::writeFile(dataFile(), formatDataFile(stored));
        ASSERT_NO_FATAL_FAILURE(start(maps ? kNoWait : 20));
        ASSERT_TRUE(runToTheEnd(maps)) << visible() << " shown";
        EXPECT_EQ(visible(), kStored);
        EXPECT_EQ(desk->records(), std::vector<MemoRecord>(stored.rbegin(), stored.rend()));
        EXPECT_FALSE(desk->holding());
        window.reset();
    }
}

struct CommandCase {
    const char* name;
    CommandKind kind;
    std::size_t shown;  // right after the command, and once the start is over
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandsDuringTheStart : public ManyMemos,
                               public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandsDuringTheStart, DecideForTheHeldMemosToo) {
    const CommandCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(run(c.kind), CommandReply::Done);
    EXPECT_EQ(visible(), c.shown);
    ASSERT_TRUE(runToTheEnd()) << visible() << " shown";
    EXPECT_EQ(visible(), c.shown);
    // They stand as a whole start leaves them: the last record in front.
    EXPECT_EQ(desk->records(), std::vector<MemoRecord>(stored.rbegin(), stored.rend()));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandsDuringTheStart,
                         ::testing::Values(CommandCase{"HideAll", CommandKind::HideAll, 0},
                                           // Some memos are shown: toggling hides every one.
                                           CommandCase{"Toggle", CommandKind::Toggle, 0},
                                           CommandCase{"ShowAll", CommandKind::ShowAll, kStored}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManyMemos, ASaveDuringTheStartStoresEveryMemoWhereItWasStored) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(run(CommandKind::Save), CommandReply::Done);
    EXPECT_TRUE(sameMemos(parseDataFile(readFile(dataFile())).records, stored));
    ASSERT_TRUE(runToTheEnd());
    EXPECT_EQ(visible(), kStored);
}

// Another version of the file, taken on while the start goes on, takes away, moves and changes
// held memos and one shown already: no window of the old version comes up later.
TEST_F(ManyMemos, AVersionTakenOnDuringTheStartLeavesNoOldWindowToComeUp) {
    followTimings = FollowTimings{20, 50, 400, 50, 1000};
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<MemoRecord> theirs = stored;
    theirs[kStored - 2].text = "2changed while held";
    theirs[kStored - 3].left = 600;
    theirs.erase(theirs.begin() + kStored - 4);  // held
    theirs.erase(theirs.begin());                // out already
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    testing::writeFile(dataFile() + QStringLiteral(".part"), formatDataFile(theirs));
    ASSERT_EQ(::rename((dataFile() + QStringLiteral(".part")).toLocal8Bit().constData(),
                       dataFile().toLocal8Bit().constData()),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() == 1; }, 30000));
    ASSERT_TRUE(desk->holding());
    ASSERT_TRUE(runToTheEnd()) << visible() << " shown";
    EXPECT_EQ(desk->count(), theirs.size());
    EXPECT_EQ(visible(), theirs.size());
    EXPECT_TRUE(sameMemos(desk->records(), theirs));
}

}  // namespace
}  // namespace tacklet
