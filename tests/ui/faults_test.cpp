// Saving where the disk is full, the file system is read-only, the data file's place is taken
// by a directory, or the data file cannot be read: the old files stay byte for byte, and the
// user is told once. A FIFO or a link to nothing where a file should be is never replaced, and
// the user is told which file it is and why.
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ostream>

#include <QMouseEvent>
#include <QSignalSpy>

#include "core/res/error_text.h"
#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "core/store/safe_file.h"
#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::MessageBoxAnswer;
using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;
using testing::writeFile;

// Root may be able to mount a tmpfs but is not stopped by permission bits, and for other users it
// is the other way round. The cases below pick their way of making a fault by this answer.
bool isRoot() {
    return ::geteuid() == 0;
}

// A small tmpfs over a directory, unmounted at the end.
class Tmpfs {
  public:
    // A mount hides what the directory held before, so this has to run before any file is written
    // there. A failed mount is no error here: mounted_ stays false and the caller picks another
    // way to make the fault.
    Tmpfs(const QString& dir, const char* size) : dir_(dir.toStdString()) {
        std::string options = std::string("size=") + size + ",mode=0777";
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~Tmpfs() {
        // MNT_DETACH takes the file system out of the tree at once, even if a file in it is still
        // open, where a plain unmount would fail as busy.
        if (mounted_) {
            ::umount2(dir_.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }
    // A remount changes only the flags of the mount that is already there, so it needs no source
    // or type, and the files written before it stay readable.
    bool makeReadOnly() {
        return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the file system to the last byte.
    void fill() {
        // Blocks of 4096 bytes go in until one fails, then single bytes take what is left of the
        // last gap. Each write is flushed because QFile buffers: without the flush, write() could
        // report success before the kernel had refused the bytes. The file is left in place, as it
        // is what holds the space.
        QFile f(QString::fromStdString(dir_ + "/filler"));
        if (f.open(QIODevice::WriteOnly)) {
            QByteArray block(4096, 'f');
            while (f.write(block) == block.size() && f.flush()) {
            }
            QByteArray byte(1, 'f');
            while (f.write(byte) == 1 && f.flush()) {
            }
        }
    }

  private:
    std::string dir_;
    bool mounted_ = false;
};

// Where no mount can be made, a file size limit makes every write that grows a file fail.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write returns an error instead, and that is what the save has to cope with.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // can raise the soft one again without privileges.
        rlimit limit{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

  private:
    rlimit old_{};
};

// Moves a memo by 9 pixels each way with a press, a move and a release. sendEvent() delivers each
// one before it returns, so the whole drag has been handled when this function ends.
void drag(MemoWindow* memo) {
    QPoint from(20, 15);
    // Taken once, before the press: the memo may move during the drag, and its position would then
    // no longer give the point where the pointer started.
    QPoint global = memo->pos() + from;
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(memo, &press);
    // For a move, no button is the cause, but the left one is held. The release below is the
    // reverse: the left button is the cause and none is held any more.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(9, 9), global + QPoint(9, 9), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + QPoint(9, 9), global + QPoint(9, 9),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(memo, &release);
}

// The two full disks differ in payload and in where the write stops: 2 memos against 390, with
// file system sizes and fallback limits to match.
enum class Fault { FullDiskSmall, FullDiskLarge, ReadOnly, Directory, Unreadable };

struct FaultCase {
    const char* name;
    Fault fault;
};

// Failures name the row, not its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class Faults : public ::testing::TestWithParam<FaultCase> {};

// The files are written and the program is started while the disk still works, then the fault is
// made and three changes are saved against it. Only the unreadable file is a fault from the start
// on.
TEST_P(Faults, OldFilesStayAndTheUserIsToldOnce) {
    const Fault fault = GetParam().fault;
    QTemporaryDir top;
    QString dir = top.filePath(QStringLiteral("data"));
    QDir().mkpath(dir);
    // Declared after the temporary directory and so destroyed before it: the tmpfs is unmounted
    // first, and the directory can then be removed.
    std::optional<Tmpfs> fs;
    if (fault == Fault::FullDiskSmall || fault == Fault::FullDiskLarge ||
        fault == Fault::ReadOnly) {
        if (isRoot()) {
            // The large set needs the larger size just to be stored: 390 memos of at least 257
            // characters are over 100,000 bytes, and 64k holds 65,536.
            fs.emplace(dir, fault == Fault::FullDiskLarge ? "256k" : "64k");
        }
    }
    auto file = [&](const char* name) { return dir + QLatin1Char('/') + QLatin1String(name); };

    // A large memo set is some 100 kB: more than a nearly full disk takes.
    std::vector<MemoRecord> memos;
    int count = fault == Fault::FullDiskLarge ? 390 : 2;
    for (int i = 0; i < count; ++i) {
        memos.push_back({static_cast<std::int16_t>(i), 10, 120, 40,
                         "1memo " + std::to_string(i) + std::string(250, 'm')});
    }
    const std::string data = formatDataFile(memos);
    // Text that no save of this run would produce, so a backup that was rewritten at any point
    // shows up in the comparison at the end.
    const std::string backup = "the previous run's memos\r\n";
    writeFile(file("tacklet.dat"), data);
    writeFile(file("tacklet.dbk"), backup);
    if (fault == Fault::Unreadable) {
        ::chmod(file("tacklet.dat").toLocal8Bit().constData(), 0);
        ::chmod(dir.toLocal8Bit().constData(), 0777);
    }

    WindowSystem windowSystem;
    Settings settings;
    MainWindowOptions options = optionsBelow(dir, top.path());
    options.autoSaveDelayMs = 0;
    MainWindow window(windowSystem, settings, options);
    std::optional<MessageBoxAnswer> atStart;
    // File permissions do not stop root: the file is read as an unprivileged user instead.
    int rootFsuid = -1;
    if (fault == Fault::Unreadable) {
        // The answer has to exist before the start, because the box comes up while the program is
        // starting.
        atStart.emplace(QMessageBox::Ok);
        if (isRoot()) {
            // setfsuid() changes the user for file access only, and the process stays root
            // otherwise. It returns the previous id, which is kept for switching back; -1 in
            // rootFsuid means that no switch was made.
            rootFsuid = ::setfsuid(65534);
        }
    }
    // The result is kept and asserted only after the user id is back, so a failed start cannot
    // leave the rest of the run with the wrong one.
    bool started = startAndWaitForMemos(window);
    if (rootFsuid >= 0) {
        ::setfsuid(static_cast<uid_t>(rootFsuid));
    }
    ASSERT_TRUE(started);
    if (atStart) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return atStart->seen(); }, 3000));  // could not read it
    }

    std::optional<FileSizeLimit> limit;
    switch (fault) {
        case Fault::FullDiskSmall:
        case Fault::FullDiskLarge:
            if (fs && fs->mounted()) {
                fs->fill();
            } else {
                // Two memos are little more than 514 bytes and would fit below 4096, so only a
                // limit of 0 makes their save fail. The large set gets its first 4096 bytes
                // written and fails partway.
                limit.emplace(fault == Fault::FullDiskSmall ? 0 : 4096);
            }
            break;
        case Fault::ReadOnly:
            // Without a mount, a directory without write permission refuses new files. That does
            // not hold for root, so root has to have the real read-only file system.
            if (!(fs && fs->mounted() && fs->makeReadOnly())) {
                ASSERT_FALSE(isRoot()) << "root could not make a read-only file system";
                ::chmod(dir.toLocal8Bit().constData(), 0555);
            }
            break;
        case Fault::Directory:
            QFile::remove(file("tacklet.dat"));
            QDir(dir).mkdir(QStringLiteral("tacklet.dat"));
            break;
        case Fault::Unreadable:
            break;
    }

    // Three changes, each saved automatically; the failure is told after the first only.
    int boxes = 0;
    // Each pass has its own answer and its own spy, so what is seen and counted belongs to one
    // change. The box at the start is not part of this count.
    for (int i = 0; i < 3; ++i) {
        MessageBoxAnswer answer(QMessageBox::Ok);
        QSignalSpy finished(&window.session(), &Session::saveFinished);
        if (!window.desk().memos().empty()) {
            drag(window.desk().memos()[0]);
        } else {
            // With no memo on the desk there is nothing to drag, so storing a new one is the
            // change that calls for a save.
            window.desk().createStoredMemo("1new", {5, 5, 80, 30});
        }
        if (window.session().autoSavePending()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
            // The second argument of the signal tells whether the save succeeded. It has to be
            // false, or the fault was not in effect and the checks below would prove nothing.
            EXPECT_FALSE(finished[0][1].toBool());
        }
        boxes += answer.seen() ? 1 : 0;
    }
    // The limit applies to the whole process, including a test log written to a file, so it is
    // lifted as soon as the saves are over.
    limit.reset();
    EXPECT_EQ(boxes, 1);

    // Without write permission on the directory, its files could not be deleted when the temporary
    // directory is cleaned up.
    if (fault == Fault::ReadOnly && !isRoot()) {
        ::chmod(dir.toLocal8Bit().constData(), 0755);
    }
    if (fault == Fault::Unreadable) {
        ::chmod(file("tacklet.dat").toLocal8Bit().constData(), 0644);
    }
    if (fault != Fault::Directory) {
        EXPECT_EQ(readFile(file("tacklet.dat")), data);
    } else {
        EXPECT_TRUE(QFileInfo(file("tacklet.dat")).isDir());
    }
    EXPECT_EQ(readFile(file("tacklet.dbk")), backup);
    // Nothing half-written is left beside them.
    QStringList left = QDir(dir).entryList({QStringLiteral("*.tmp-*")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Saving, Faults,
                         ::testing::Values(FaultCase{"FullDiskSmallPayload", Fault::FullDiskSmall},
                                           FaultCase{"FullDiskLargePayload", Fault::FullDiskLarge},
                                           FaultCase{"ReadOnlyFileSystem", Fault::ReadOnly},
                                           FaultCase{"DataPathIsADirectory", Fault::Directory},
                                           FaultCase{"DataFileCannotBeRead", Fault::Unreadable}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class NoFile { DataFifo, DataDanglingLink, SettingsFifo, SettingsDanglingLink };

struct NoFileCase {
    const char* name;
    NoFile place;
    // The error code whose text the user has to be shown.
    int reason;
};

void PrintTo(const NoFileCase& c, std::ostream* out) {
    *out << c.name;
}

class NotAFile : public ::testing::TestWithParam<NoFileCase> {};

// The same file and reason must be named twice, once at the start and once when a save is asked
// for, and afterwards the object must still be what it was.
TEST_P(NotAFile, TheUserIsToldWhichFileAndWhyAndItStays) {
    const NoFileCase& c = GetParam();
    QTemporaryDir top;
    const QString dir = top.filePath(QStringLiteral("data"));
    QDir().mkpath(dir);
    QDir().mkpath(top.filePath(QStringLiteral("config/tacklet")));
    const bool memos = c.place == NoFile::DataFifo || c.place == NoFile::DataDanglingLink;
    const bool fifo = c.place == NoFile::DataFifo || c.place == NoFile::SettingsFifo;
    const std::string used =
        (memos ? dir + QStringLiteral("/tacklet.dat") : top.filePath("config/tacklet/tacklet.ini"))
            .toStdString();
    // Where a drive not yet mounted would be.
    const std::string target = top.filePath(QStringLiteral("unmounted/memos")).toStdString();
    if (fifo) {
        // A plain open of a FIFO for reading blocks until somebody writes to it, so a start that
        // opened it that way would hang here.
        ASSERT_EQ(::mkfifo(used.c_str(), 0600), 0);
    } else {
        // symlink() does not look at its target, so the link can be made although the folder
        // "unmounted" does not exist.
        ASSERT_EQ(::symlink(target.c_str(), used.c_str()), 0);
    }
    const QString usedText = QString::fromStdString(used);
    // Built from the same error text the program has, so a change of wording does not break the
    // test.
    const QString reason = QString::fromStdString(errorText(c.reason, StringTable()));

    WindowSystem windowSystem;
    Settings settings;
    MainWindow window(windowSystem, settings, optionsBelow(dir, top.path()));
    // Told at the start, whichever file it is.
    std::optional<MessageBoxAnswer> atStart;
    atStart.emplace(QMessageBox::Ok);
    ASSERT_TRUE(startAndWaitForMemos(window));
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return atStart->seen(); }, 3000));
        EXPECT_TRUE(atStart->text().contains(usedText)) << atStart->text().toStdString();
        EXPECT_TRUE(atStart->text().contains(reason)) << atStart->text().toStdString();
        // Dropped before the next answer is set up, so the box of the failed save is left to that
        // one.
        atStart.reset();
    }

    MessageBoxAnswer failed(QMessageBox::Ok);
    window.session().saveInBackground(SaveTrigger::Command);
    window.session().waitForSaves();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.seen(); }, 3000));
    EXPECT_TRUE(failed.text().contains(usedText)) << failed.text().toStdString();
    EXPECT_TRUE(failed.text().contains(reason)) << failed.text().toStdString();

    struct stat st {};
    // lstat() looks at the link itself. stat() would follow it and fail, as there is nothing at
    // its end.
    ASSERT_EQ(::lstat(used.c_str(), &st), 0);
    if (fifo) {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    } else {
        ASSERT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(QFile::symLinkTarget(usedText), QString::fromStdString(target));
        // Saving must not create the missing folder either: a drive mounted there later would hide
        // the files written into it.
        EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("unmounted"))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starting, NotAFile,
    ::testing::Values(NoFileCase{"DataFileIsAFifo", NoFile::DataFifo, kNotARegularFile},
                      NoFileCase{"DataFileIsADanglingLink", NoFile::DataDanglingLink,
                                 kLinkTargetMissing},
                      NoFileCase{"SettingsFileIsAFifo", NoFile::SettingsFifo, kNotARegularFile},
                      NoFileCase{"SettingsFileIsADanglingLink", NoFile::SettingsDanglingLink,
                                 kLinkTargetMissing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet
