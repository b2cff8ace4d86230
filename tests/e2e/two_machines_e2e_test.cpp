// Two machines, one set of memos: two homes on one host, each with its own X display and its
// own running program, their memo folders kept in step by a sync of the tests' own that copies
// tacklet.dat as sync tools do (renaming a whole file over it, or writing it in place; at once
// or once it has settled; where both sides changed, the newer over the older, or both ways at
// once). In every row both sides change their memos within one round of the sync, or while it
// is off, and in the end both have the same tacklet.dat, every change of either side is on both
// screens and in the file, no copy was kept, no message box came up and no command was refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

#include "core/store/data_file.h"
#include "core/store/memo_merge.h"
#include "core/store/safe_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

// How the tests' sync puts a version in place, and what it does where both sides changed.
enum class Write { RenameOver, InPlace };
enum class BothChanged { NewerWins, BothWaysAtOnce };

struct SyncMode {
    Write write = Write::RenameOver;
    BothChanged bothChanged = BothChanged::NewerWins;
    // A change is copied once the file has not changed for this long, as a sync tool that
    // gathers changes does; 0 copies it as soon as it is seen.
    std::chrono::milliseconds settle{0};
};

// A sync tool of the tests' own between two memo folders: it looks at both data files, and
// copies a changed one to the other side, as it last saw each side.
class TestSync {
  public:
    TestSync(std::string a, std::string b, SyncMode mode)
        : paths_{std::move(a), std::move(b)}, mode_(mode) {
        for (int side = 0; side < 2; ++side) {
            seen_[side] = read(side);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~TestSync() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    TestSync(const TestSync&) = delete;
    TestSync& operator=(const TestSync&) = delete;

    // Offline: nothing is copied until it is online again.
    void setOnline(bool online) {
        std::lock_guard lock(mutex_);
        online_ = online;
    }
    // How many times both sides had changed when it looked.
    int bothChangedRounds() const { return bothChanged_; }
    // Whether it has nothing left to copy: each side as it last saw it.
    bool idle() {
        std::lock_guard lock(mutex_);
        return online_ && read(0) == seen_[0] && read(1) == seen_[1];
    }

  private:
    struct Version {
        bool exists = false;
        std::string bytes;
        timespec modified{};
        bool operator==(const Version& o) const { return exists == o.exists && bytes == o.bytes; }
    };

    Version read(int side) const {
        Version v;
        struct stat st {};
        v.exists =
            ::stat(paths_[side].c_str(), &st) == 0 && readWholeFile(paths_[side], v.bytes).ok;
        v.modified = st.st_mtim;
        return v;
    }

    // Puts `bytes` in place on `side`, unless that side changed since it was looked at: then
    // the next round sees it.
    bool put(int side, const Version& expected, const std::string& bytes) {
        if (!(read(side) == expected)) {
            return false;
        }
        const std::string& path = paths_[side];
        if (mode_.write == Write::RenameOver) {
            const std::string part = path.substr(0, path.rfind('/') + 1) + ".sync-part";
            const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 ||
                ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
                ADD_FAILURE() << "the sync could not write " << part;
            }
            ::close(fd);
            ::rename(part.c_str(), path.c_str());
        } else {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 ||
                ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
                ADD_FAILURE() << "the sync could not write " << path;
            }
            ::close(fd);
        }
        return true;
    }

    static bool newer(const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    }

    void run() {
        std::unique_lock lock(mutex_);
        Version last[2] = {seen_[0], seen_[1]};
        std::chrono::steady_clock::time_point changedAt[2];
        for (;;) {
            // A sync tool's own round: it looks again a moment later.
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; });
            if (stopping_) {
                return;
            }
            const auto now = std::chrono::steady_clock::now();
            Version current[2] = {read(0), read(1)};
            bool changed[2];
            bool settled = true;
            for (int side = 0; side < 2; ++side) {
                if (!(current[side] == last[side])) {
                    last[side] = current[side];
                    changedAt[side] = now;
                }
                changed[side] = !(current[side] == seen_[side]);
                if (changed[side] && now - changedAt[side] < mode_.settle) {
                    settled = false;
                }
            }
            if (!online_ || !settled || (!changed[0] && !changed[1])) {
                continue;
            }
            if (changed[0] && changed[1]) {
                ++bothChanged_;
                if (mode_.bothChanged == BothChanged::BothWaysAtOnce) {
                    // Each side's version over the other's, at once.
                    if (put(1, current[1], current[0].bytes) &&
                        put(0, current[0], current[1].bytes)) {
                        seen_[0] = read(0);
                        seen_[1] = read(1);
                    }
                    continue;
                }
                changed[newer(current[0].modified, current[1].modified) ? 1 : 0] = false;
            }
            const int from = changed[0] ? 0 : 1;
            const int to = 1 - from;
            if (!current[from].exists) {
                continue;  // a file removed is no version to copy
            }
            if (put(to, current[to], current[from].bytes)) {
                seen_[from] = current[from];
                seen_[to] = read(to);
            }
        }
    }

    const std::string paths_[2];
    const SyncMode mode_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Version seen_[2];
    bool online_ = true;
    bool stopping_ = false;
    std::atomic<int> bothChanged_ = 0;
    std::thread thread_;
};

// A memo as a machine's screen shows it: its title and where its window is.
struct ShownMemo {
    QString title;
    QRect rect;
    friend bool operator<(const ShownMemo& a, const ShownMemo& b) {
        return std::make_tuple(a.title, a.rect.left(), a.rect.top(), a.rect.width(),
                               a.rect.height()) < std::make_tuple(b.title, b.rect.left(),
                                                                  b.rect.top(), b.rect.width(),
                                                                  b.rect.height());
    }
    friend bool operator==(const ShownMemo& a, const ShownMemo& b) {
        return a.title == b.title && a.rect == b.rect;
    }
};

// One machine: a display, a home and the program.
struct Machine {
    explicit Machine(const char* name) : name(name) {}

    const char* name;
    XSession x;
    TackletInstall install;
    TackletProcess program{x, install};
    QString icon;
    int refused = 0;  // commands that did not succeed

    // What the program said of the files it followed and saved, for a row that fails.
    QString errorLog() const { return install.path(QStringLiteral("tacklet-errors.log")); }

    bool start() {
        QProcessEnvironment environment = install.environment(x);
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("tacklet.follow.debug=true;tacklet.save.debug=true"));
        program.writeErrorsTo(errorLog());
        if (!program.start(environment)) {
            return false;
        }
        return waitUntil([&] {
            for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
                if (!x.transient(w)) {
                    icon = w;
                    return true;
                }
            }
            return false;
        });
    }
    CommandResult tacklet(const QStringList& arguments) {
        CommandResult r = runToTheEnd(install.path(QStringLiteral("tacklet")), arguments,
                                      install.environment(x), install.dir());
        if (r.exitCode != 0) {
            ++refused;
        }
        return r;
    }
    std::string file() const { return install.readFile(install.dataFile()); }
    std::vector<MemoRecord> memos() const { return parseDataFile(file()).records; }
    // Message boxes: windows titled as the icon that are not the icon.
    QStringList boxes() const {
        QStringList found = x.findWindows(QStringLiteral("^Tacklet$"));
        found.removeAll(icon);
        return found;
    }
    // Copies kept beside the data file (the classic file kept at the switch to UTF-8 is none).
    QStringList copies() const {
        QStringList found = QDir(install.memoDir()).entryList({QStringLiteral("tacklet.dat.*")});
        found.removeAll(QStringLiteral("tacklet.dat.cp932"));
        return found;
    }
    // The memo windows on the screen, in two calls to the X server's tools whatever their number.
    std::vector<ShownMemo> screen() const {
        QSet<qulonglong> visible;
        for (const QString& id : x.programWindows()) {
            visible.insert(id.toULongLong());
        }
        std::vector<ShownMemo> shown;
        const QString tree =
            x.run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                .out;
        for (const QString& raw : tree.split(QLatin1Char('\n'))) {
            // 0x1e00007 "alpha": ("tacklet" "tacklet")  160x60+0+0  +100+100
            const QString line = raw.trimmed();
            const int nameStart = line.indexOf(QLatin1Char('"'));
            const int nameEnd = line.indexOf(QStringLiteral("\": (\"tacklet\" \"tacklet\")"));
            if (nameStart < 0 || nameEnd < nameStart) {
                continue;
            }
            bool ok = false;
            const qulonglong id = line.section(QLatin1Char(' '), 0, 0).toULongLong(&ok, 16);
            QString title = line.mid(nameStart + 1, nameEnd - nameStart - 1);
            if (title.contains(QLatin1Char('\\'))) {
                // Beyond ASCII: the name as the window manager reads it.
                title = x.textProperty(QString::number(id), QStringLiteral("_NET_WM_NAME"));
            }
            // Not the icon, a dialog, or a hint (which takes the program's name).
            if (!ok || !visible.contains(id) || title == QStringLiteral("Tacklet") ||
                title == QStringLiteral("tacklet") || title == QStringLiteral("メモの編集")) {
                continue;
            }
            const QStringList fields =
                line.mid(nameEnd).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The size, then the absolute position.
            const QString size = fields.value(fields.size() - 2).section(QLatin1Char('+'), 0, 0);
            const QStringList at =
                fields.value(fields.size() - 1).split(QLatin1Char('+'), Qt::SkipEmptyParts);
            shown.push_back({title, QRect(at.value(0).toInt(), at.value(1).toInt(),
                                          size.section(QLatin1Char('x'), 0, 0).toInt(),
                                          size.section(QLatin1Char('x'), 1, 1).toInt())});
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    std::optional<QString> memoWindow(const QString& title) const {
        return x.waitForWindow(QLatin1Char('^') + QRegularExpression::escape(title) +
                               QLatin1Char('$'));
    }
    // The edit dialog, once keys go to it.
    std::optional<QString> dialog() const {
        auto found = x.waitForWindow(QStringLiteral("^メモの編集$"));
        return found && x.waitForFocus(*found) ? found : std::nullopt;
    }
    bool dialogGone() const {
        return waitUntil([&] { return x.findWindows(QStringLiteral("^メモの編集$")).isEmpty(); });
    }
    // The memo's text replaced by `text` in its dialog.
    ::testing::AssertionResult edit(const QString& title, const QString& text) {
        auto memo = memoWindow(title);
        if (!memo) {
            return ::testing::AssertionFailure() << name << ": no memo " << title.toStdString();
        }
        x.doubleClick(x.geometry(*memo).center());
        if (!dialog()) {
            return ::testing::AssertionFailure() << name << ": no dialog";
        }
        x.key(QStringLiteral("ctrl+a"));
        x.type(text);
        x.key(QStringLiteral("alt+o"));
        if (!dialogGone() || !memoWindow(text)) {
            return ::testing::AssertionFailure() << name << ": not edited";
        }
        return ::testing::AssertionSuccess();
    }
    // The memo deleted (the settings ask nothing first).
    ::testing::AssertionResult remove(const QString& title) {
        auto memo = memoWindow(title);
        if (!memo) {
            return ::testing::AssertionFailure() << name << ": no memo " << title.toStdString();
        }
        x.doubleClick(x.geometry(*memo).center());
        if (!dialog()) {
            return ::testing::AssertionFailure() << name << ": no dialog";
        }
        x.key(QStringLiteral("Tab Tab Tab space"));
        if (!dialogGone() || !waitUntil([&] {
                return x
                    .findWindows(QLatin1Char('^') + QRegularExpression::escape(title) +
                                 QLatin1Char('$'))
                    .isEmpty();
            })) {
            return ::testing::AssertionFailure() << name << ": not deleted";
        }
        return ::testing::AssertionSuccess();
    }
    // The memo dragged by `by`.
    ::testing::AssertionResult move(const QString& title, QPoint by) {
        auto memo = memoWindow(title);
        if (!memo) {
            return ::testing::AssertionFailure() << name << ": no memo " << title.toStdString();
        }
        const QRect before = x.geometry(*memo);
        x.drag(before.center(), before.center() + by);
        if (!waitUntil([&] { return x.geometry(*memo).topLeft() == before.topLeft() + by; })) {
            return ::testing::AssertionFailure() << name << ": not moved";
        }
        return ::testing::AssertionSuccess();
    }
    // A new memo from the shell, confirmed in its dialog.
    ::testing::AssertionResult newMemo(const QString& text) {
        if (tacklet({QStringLiteral("--new"), text}).exitCode != 0) {
            return ::testing::AssertionFailure() << name << ": --new refused";
        }
        if (!dialog()) {
            return ::testing::AssertionFailure() << name << ": no dialog";
        }
        x.key(QStringLiteral("alt+o"));
        if (!dialogGone()) {
            return ::testing::AssertionFailure() << name << ": the dialog stays";
        }
        return ::testing::AssertionSuccess();
    }
    // Waits until this machine's own version holds `memos` (saved).
    bool saved(const std::function<bool(const std::vector<MemoRecord>&)>& holds) const {
        return waitUntil([&] { return holds(memos()); });
    }
};

// What the screen shows of records: their texts, one line each, and rectangles.
std::vector<ShownMemo> shownAs(const std::vector<MemoRecord>& records) {
    std::vector<ShownMemo> shown;
    for (const MemoRecord& r : records) {
        shown.push_back(
            {QString::fromStdString(r.text.substr(1)), QRect(r.left, r.top, r.width, r.height)});
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

bool holdsText(const std::vector<MemoRecord>& memos, const std::string& text) {
    return std::any_of(memos.begin(), memos.end(),
                       [&](const MemoRecord& r) { return r.text.substr(1) == text; });
}

const std::vector<MemoRecord> kShared{{100, 100, 160, 60, "1alpha"},
                                      {400, 100, 160, 60, "2beta"},
                                      {700, 100, 160, 60, "3gamma"},
                                      {100, 400, 160, 60, "4delta"}};

enum class Story {
    DifferentMemos,     // A moves one memo, B edits another
    SameMemo,           // both edit one memo's text
    DeleteAgainstEdit,  // A deletes a memo that B edits
    OfflineThenOnline,  // both change several memos, several saves each, with the sync off
    Burst,              // 200 new memos from the shell on A while B drags memos about
    Utf8Switch,         // A goes over to UTF-8 while B changes another memo
};

struct TwoMachineCase {
    const char* name;
    Story story;
    SyncMode sync;
};

void PrintTo(const TwoMachineCase& c, std::ostream* out) {
    *out << c.name;
}

class TwoMachinesE2e : public ::testing::TestWithParam<TwoMachineCase> {
  protected:
    void SetUp() override {
        for (Machine* m : {&a, &b}) {
            ASSERT_TRUE(m->x.ok()) << m->name << ": " << m->x.error().toStdString();
            m->install.writeFile(m->install.dataFile(), formatDataFile(kShared));
            m->install.writeFile(m->install.iniFile(), "[Tacklet]\r\nDestroyCheck=0\r\n");
        }
        sync = std::make_unique<TestSync>(a.install.dataFile().toStdString(),
                                          b.install.dataFile().toStdString(), GetParam().sync);
        for (Machine* m : {&a, &b}) {
            ASSERT_TRUE(m->start()) << m->name << ": no icon";
            for (const MemoRecord& r : kShared) {
                ASSERT_TRUE(m->memoWindow(QString::fromStdString(r.text.substr(1)))) << m->name;
            }
        }
    }
    void TearDown() override {
        // A row that failed leaves both homes as they were then, and what each program said.
        const bool failed = HasFailure();
        if (failed) {
            keepHome(a);
            keepHome(b);
        }
        for (Machine* m : {&a, &b}) {
            if (m->program.running()) {
                m->program.signal(SIGTERM);
                m->program.waitForExit();
            }
            if (failed) {
                keepHome(*m, true);
            }
        }
    }

    // Copies the machine's files (its memo folder, its state folder and what the program wrote
    // to standard error) below the screenshots, where a failed row can be read afterwards.
    // Once the program has ended, only what it said is copied again, to its last line.
    void keepHome(const Machine& m, bool ended = false) const {
        namespace fs = std::filesystem;
        const fs::path to = fs::path(TACKLET_SHOTS) /
                            (std::string("two-machines-") + GetParam().name + "-" + m.name);
        const fs::path home = m.install.dir().toStdString();
        std::error_code ignored;
        if (ended) {
            fs::copy(m.errorLog().toStdString(), to / "tacklet-errors.log",
                     fs::copy_options::overwrite_existing, ignored);
            return;
        }
        fs::remove_all(to, ignored);
        fs::create_directories(to, ignored);
        for (const char* part : {"share", "state", "tacklet-errors.log"}) {
            fs::copy(home / part, to / part, fs::copy_options::recursive, ignored);
        }
        std::cerr << m.name << "'s files are kept in " << to.string() << "\n";
    }

    // Both sides with the same file, `expected` in it and on both screens, and the sync with
    // nothing left to copy.
    ::testing::AssertionResult converged(const std::vector<MemoRecord>& expected) {
        const std::vector<ShownMemo> wanted = shownAs(expected);
        const bool done = waitUntil(
            [&] {
                const std::string file = a.file();
                return sync->idle() && file == b.file() &&
                       sameMemos(parseDataFile(file).records, expected) && a.screen() == wanted &&
                       b.screen() == wanted;
            },
            kDeadline * 2);
        if (done) {
            return ::testing::AssertionSuccess();
        }
        for (Machine* m : {&a, &b}) {
            m->x.screenshot(
                QStringLiteral(TACKLET_SHOTS "/two-machines-%1-%2.png")
                    .arg(QString::fromLatin1(GetParam().name), QString::fromLatin1(m->name)));
        }
        return ::testing::AssertionFailure()
               << "not converged: A's file\n"
               << a.file() << "B's file\n"
               << b.file() << "expected\n"
               << formatDataFile(expected) << "A shows " << a.screen().size() << ", B shows "
               << b.screen().size();
    }

    // What both machines must end with, the file and the screens: nothing else to it, no
    // copy, no box, no command refused, and so after both programs end too.
    void expectTheEnd(const std::vector<MemoRecord>& expected) {
        ASSERT_TRUE(converged(expected));
        // Each side's change met the other's in one round of the sync: the row did what it says.
        if (GetParam().story != Story::Burst) {
            EXPECT_GE(sync->bothChangedRounds(), 1);
        }
        for (Machine* m : {&a, &b}) {
            EXPECT_TRUE(m->boxes().isEmpty()) << m->name;
            EXPECT_TRUE(m->copies().isEmpty())
                << m->name << ": " << m->copies().join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(m->refused, 0) << m->name;
            m->x.screenshot(
                QStringLiteral(TACKLET_SHOTS "/two-machines-%1-%2.png")
                    .arg(QString::fromLatin1(GetParam().name), QString::fromLatin1(m->name)));
        }
        // Each program saves as it ends; the sync carries the last one to the other side.
        for (Machine* m : {&a, &b}) {
            ASSERT_EQ(m->tacklet({QStringLiteral("--quit")}).exitCode, 0) << m->name;
            EXPECT_EQ(m->program.waitForExit(), 0) << m->name;
        }
        ASSERT_TRUE(waitUntil([&] { return sync->idle() && a.file() == b.file(); }));
        EXPECT_TRUE(sameMemos(a.memos(), expected));
        for (Machine* m : {&a, &b}) {
            EXPECT_TRUE(m->copies().isEmpty()) << m->name;
        }
    }

    Machine a{"A"};
    Machine b{"B"};
    std::unique_ptr<TestSync> sync;
};

TEST_P(TwoMachinesE2e, BothEndWithTheSameMemosAndEveryChange) {
    const TwoMachineCase& c = GetParam();
    auto with = [](std::vector<MemoRecord> memos, std::size_t at, MemoRecord r) {
        memos[at] = std::move(r);
        return memos;
    };
    switch (c.story) {
        case Story::DifferentMemos: {
            // Within one round: the sync sees both changes before it copies either.
            sync->setOnline(false);
            ASSERT_TRUE(a.move(QStringLiteral("alpha"), {30, 200}));
            ASSERT_TRUE(b.edit(QStringLiteral("beta"), QStringLiteral("beta from B")));
            ASSERT_TRUE(a.saved([](auto& m) { return !sameMemos(m, kShared); }));
            ASSERT_TRUE(b.saved([](auto& m) { return holdsText(m, "beta from B"); }));
            sync->setOnline(true);
            std::vector<MemoRecord> expected = with(kShared, 0, {130, 300, 160, 60, "1alpha"});
            expected = with(expected, 1, {400, 100, 160, 60, "2beta from B"});
            expectTheEnd(expected);
            return;
        }
        case Story::SameMemo: {
            sync->setOnline(false);
            ASSERT_TRUE(a.edit(QStringLiteral("gamma"), QStringLiteral("gamma from A")));
            ASSERT_TRUE(b.edit(QStringLiteral("gamma"), QStringLiteral("gamma from B")));
            ASSERT_TRUE(a.saved([](auto& m) { return holdsText(m, "gamma from A"); }));
            ASSERT_TRUE(b.saved([](auto& m) { return holdsText(m, "gamma from B"); }));
            sync->setOnline(true);
            // Both versions, as memos of their own, and the user told on the side that merged.
            std::vector<MemoRecord> expected =
                with(kShared, 2, {700, 100, 160, 60, "3gamma from A"});
            expected.push_back({700, 100, 160, 60, "3gamma from B"});
            ASSERT_TRUE(converged(expected));
            EXPECT_TRUE(waitUntil([&] {
                return !a.x.tooltips().isEmpty() || !b.x.tooltips().isEmpty();
            })) << "nobody was told";
            expectTheEnd(expected);
            return;
        }
        case Story::DeleteAgainstEdit: {
            sync->setOnline(false);
            ASSERT_TRUE(a.remove(QStringLiteral("delta")));
            ASSERT_TRUE(b.edit(QStringLiteral("delta"), QStringLiteral("delta kept")));
            ASSERT_TRUE(a.saved([](auto& m) { return m.size() == 3; }));
            ASSERT_TRUE(b.saved([](auto& m) { return holdsText(m, "delta kept"); }));
            sync->setOnline(true);
            const std::vector<MemoRecord> expected =
                with(kShared, 3, {100, 400, 160, 60, "4delta kept"});
            ASSERT_TRUE(converged(expected));
            EXPECT_TRUE(waitUntil([&] {
                return !a.x.tooltips().isEmpty() || !b.x.tooltips().isEmpty();
            })) << "nobody was told";
            expectTheEnd(expected);
            return;
        }
        case Story::OfflineThenOnline: {
            sync->setOnline(false);
            ASSERT_TRUE(a.newMemo(QStringLiteral("made on A")));
            ASSERT_TRUE(a.move(QStringLiteral("beta"), {0, 250}));
            ASSERT_TRUE(a.edit(QStringLiteral("alpha"), QStringLiteral("alpha from A")));
            ASSERT_TRUE(b.remove(QStringLiteral("gamma")));
            ASSERT_TRUE(b.newMemo(QStringLiteral("made on B")));
            ASSERT_TRUE(b.move(QStringLiteral("delta"), {300, 50}));
            ASSERT_TRUE(
                a.saved([](auto& m) { return holdsText(m, "alpha from A") && m.size() == 5; }));
            ASSERT_TRUE(b.saved([](auto& m) {
                return holdsText(m, "made on B") && !holdsText(m, "gamma") &&
                       std::any_of(m.begin(), m.end(),
                                   [](auto& r) { return r.left == 400 && r.top == 450; });
            }));
            const std::vector<MemoRecord> expected =
                mergeMemos(kShared, a.memos(), b.memos()).records;
            EXPECT_EQ(expected.size(), 5u);
            sync->setOnline(true);
            expectTheEnd(expected);
            return;
        }
        case Story::Burst: {
            // A makes memo after memo while B drags the shared ones about, each side seeing
            // the other's versions as they come.
            std::map<std::string, QPoint> dragged;
            const char* titles[] = {"alpha", "beta", "gamma", "delta"};
            for (int i = 0; i < 200; ++i) {
                ASSERT_TRUE(a.newMemo(QStringLiteral("burst %1").arg(i))) << i;
                const char* title = titles[i % 4];
                const QPoint by(i % 8 < 4 ? 3 : -3, i % 3 == 0 ? 2 : -1);
                ASSERT_TRUE(b.move(QString::fromLatin1(title), by)) << i;
            }
            // Where B's drags left its memos, as B's screen shows them.
            std::vector<MemoRecord> expected;
            for (const ShownMemo& m : b.screen()) {
                for (const MemoRecord& r : kShared) {
                    if (m.title == QString::fromStdString(r.text.substr(1))) {
                        expected.push_back({static_cast<std::int16_t>(m.rect.left()),
                                            static_cast<std::int16_t>(m.rect.top()), r.width,
                                            r.height, r.text});
                    }
                }
            }
            ASSERT_EQ(expected.size(), kShared.size());
            // And A's new memos, as A made them.
            ASSERT_TRUE(a.saved([](auto& m) { return m.size() >= 204; }));
            for (const MemoRecord& r : a.memos()) {
                if (r.text.find("burst ") != std::string::npos) {
                    expected.push_back(r);
                }
            }
            ASSERT_EQ(expected.size(), 204u);
            expectTheEnd(expected);
            return;
        }
        case Story::Utf8Switch: {
            sync->setOnline(false);
            // A: a memo with a letter the classic file lacks, and Yes to UTF-8.
            ASSERT_EQ(a.tacklet({QStringLiteral("--new"), QStringLiteral("Grüße")}).exitCode, 0);
            ASSERT_TRUE(a.dialog());
            a.x.key(QStringLiteral("alt+o"));
            std::optional<QString> question;
            ASSERT_TRUE(waitUntil([&] {
                question = a.boxes().value(0);
                return !question->isEmpty();
            }));
            ASSERT_TRUE(a.x.waitForFocus(*question));
            a.x.key(QStringLiteral("alt+y"));
            ASSERT_TRUE(a.dialogGone());
            ASSERT_TRUE(waitUntil([&] { return a.boxes().isEmpty(); }));
            ASSERT_TRUE(waitUntil([&] { return encodingOf(a.file()) == TextEncoding::Utf8; }));
            ASSERT_TRUE(b.edit(QStringLiteral("beta"), QStringLiteral("beta from B")));
            ASSERT_TRUE(b.saved([](auto& m) { return holdsText(m, "beta from B"); }));
            EXPECT_EQ(encodingOf(b.file()), TextEncoding::Cp932);
            const std::vector<MemoRecord> expected =
                mergeMemos(kShared, a.memos(), b.memos()).records;
            sync->setOnline(true);
            ASSERT_TRUE(converged(expected));
            EXPECT_EQ(encodingOf(a.file()), TextEncoding::Utf8);
            // The classic file as it was at the switch, on A alone, however the rounds went.
            expectTheEnd(expected);
            EXPECT_EQ(a.install.readFile(a.install.memoPath(QStringLiteral("tacklet.dat.cp932"))),
                      formatDataFile(kShared));
            EXPECT_FALSE(
                QFileInfo::exists(b.install.memoPath(QStringLiteral("tacklet.dat.cp932"))));
            return;
        }
    }
}

constexpr std::chrono::milliseconds kSettle{1500};

INSTANTIATE_TEST_SUITE_P(
    Table, TwoMachinesE2e,
    ::testing::Values(
        TwoMachineCase{"DifferentMemosRenamedOver", Story::DifferentMemos, {}},
        TwoMachineCase{"DifferentMemosInPlace", Story::DifferentMemos, {Write::InPlace}},
        TwoMachineCase{"DifferentMemosBothWaysAtOnce",
                       Story::DifferentMemos,
                       {Write::RenameOver, BothChanged::BothWaysAtOnce}},
        TwoMachineCase{"SameMemoRenamedOver", Story::SameMemo, {}},
        TwoMachineCase{"SameMemoBothWaysAtOnce",
                       Story::SameMemo,
                       {Write::InPlace, BothChanged::BothWaysAtOnce}},
        TwoMachineCase{"DeleteAgainstEditInPlace", Story::DeleteAgainstEdit, {Write::InPlace}},
        TwoMachineCase{"DeleteAgainstEditBothWaysAtOnce",
                       Story::DeleteAgainstEdit,
                       {Write::RenameOver, BothChanged::BothWaysAtOnce}},
        TwoMachineCase{"OfflineThenOnlineRenamedOver", Story::OfflineThenOnline, {}},
        TwoMachineCase{"OfflineThenOnlineBothWaysAtOnce",
                       Story::OfflineThenOnline,
                       {Write::InPlace, BothChanged::BothWaysAtOnce}},
        TwoMachineCase{"BurstRenamedOver", Story::Burst, {}},
        TwoMachineCase{"BurstInPlaceWithADelay",
                       Story::Burst,
                       {Write::InPlace, BothChanged::NewerWins, kSettle}},
        TwoMachineCase{"Utf8SwitchRenamedOver", Story::Utf8Switch, {}},
        TwoMachineCase{"Utf8SwitchInPlaceWithADelay",
                       Story::Utf8Switch,
                       {Write::InPlace, BothChanged::NewerWins, kSettle}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
