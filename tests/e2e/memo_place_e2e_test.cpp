// Where the memos live, by how the program was installed: in the user's data directory, never
// made beside the program; beside it only where a copy the user keeps has them there; and what
// an earlier version left in a folder that is not the user's own moves to the data directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include "harness.h"

namespace tacklet::e2e {
namespace {

const std::vector<MemoRecord> kKept{{100, 100, 160, 60, "1kept"}};

enum class Installed { Copied, CmakeInstall };
enum class Memos {
    None,             // a first start
    BesideProgram,    // a copy kept with its memos, or an older version's
    LeftByTheSystem,  // beside the program in a folder that is not the user's
    OtherUsers,       // another user's, beside the program in that folder
};
enum class Expect { DataHome, BesideProgram, MovedToDataHome, NoMemos };

struct PlaceCase {
    const char* name;
    Installed installed;
    Memos memos;
    Expect expect;
    bool needsRoot = false;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr uid_t kOtherUser = 65534;

class MemoPlaceE2e : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MemoPlaceE2e, TheMemosLiveWhereTheUserKeepsThem) {
    const PlaceCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "a folder of another user's with the user's file in it takes root";
    }
    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    TackletInstall install;
    QString program = install.path(QStringLiteral("tacklet"));
    QTemporaryDir prefix;
    if (c.installed == Installed::CmakeInstall) {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(TACKLET_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(TACKLET_BUILD_DIR),
                     QStringLiteral("--prefix"), prefix.path()});
        ASSERT_TRUE(cmake.waitForFinished(-1));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
        program = prefix.filePath(QStringLiteral("bin/tacklet"));
    }
    const QString programDir = QFileInfo(program).absolutePath();
    const QString beside = programDir + QStringLiteral("/tacklet.dat");
    const QString home = install.path(QStringLiteral("share/tacklet/tacklet.dat"));
    if (c.memos != Memos::None) {
        install.writeFile(beside, formatDataFile(kKept));
    }
    if (c.memos == Memos::LeftByTheSystem || c.memos == Memos::OtherUsers) {
        // The folder is another user's, as /usr/bin is root's to everyone else.
        ASSERT_EQ(::chown(programDir.toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
    }
    if (c.memos == Memos::OtherUsers) {
        ASSERT_EQ(::chown(beside.toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
    }

    TackletProcess run(x, install, program);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Tacklet$"))) << "no icon";
    if (c.expect != Expect::NoMemos && c.memos != Memos::None) {
        EXPECT_TRUE(x.waitForWindow(QStringLiteral("^kept$")));
    }
    const auto command = [&](const QString& option) {
        return runToTheEnd(program, {option}, install.environment(x), install.dir());
    };
    CommandResult saved = command(QStringLiteral("--save"));
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(command(QStringLiteral("--quit")).exitCode, 0);
    EXPECT_EQ(run.waitForExit(), 0);

    const auto memosIn = [&](const QString& path) {
        return QFile::exists(path) ? parseDataFile(install.readFile(path)).records
                                   : std::vector<MemoRecord>{{-1, -1, -1, -1, "<none>"}};
    };
    switch (c.expect) {
        case Expect::DataHome:
            EXPECT_EQ(memosIn(home), std::vector<MemoRecord>{});
            EXPECT_FALSE(QFile::exists(beside));
            break;
        case Expect::BesideProgram:
            EXPECT_EQ(memosIn(beside), kKept);
            EXPECT_FALSE(QFile::exists(home));
            break;
        case Expect::MovedToDataHome:
            EXPECT_EQ(memosIn(home), kKept);
            EXPECT_FALSE(QFile::exists(beside));
            break;
        case Expect::NoMemos:
            EXPECT_EQ(memosIn(home), std::vector<MemoRecord>{});
            EXPECT_EQ(memosIn(beside), kKept) << "another user's file is left alone";
            break;
    }
    // Nothing else is made beside the program: no backup, no copies.
    QStringList made = QDir(programDir).entryList({QStringLiteral("tacklet.*")});
    made.removeAll(QStringLiteral("tacklet.dat"));
    if (c.expect == Expect::BesideProgram) {
        made.removeAll(QStringLiteral("tacklet.dbk"));
    }
    EXPECT_TRUE(made.isEmpty()) << made.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Installs, MemoPlaceE2e,
    ::testing::Values(
        PlaceCase{"ACopyInAFolderOfItsOwn", Installed::Copied, Memos::None, Expect::DataHome},
        PlaceCase{"ACopyKeptWithItsMemos", Installed::Copied, Memos::BesideProgram,
                  Expect::BesideProgram},
        PlaceCase{"InstalledWithCmake", Installed::CmakeInstall, Memos::None, Expect::DataHome},
        PlaceCase{"InstalledWithCmakeWhereAnOlderVersionKeptTheMemos", Installed::CmakeInstall,
                  Memos::BesideProgram, Expect::BesideProgram},
        PlaceCase{"InAFolderNotTheUsersWhereAnOlderVersionKeptTheMemos", Installed::Copied,
                  Memos::LeftByTheSystem, Expect::MovedToDataHome, true},
        PlaceCase{"InAFolderNotTheUsersWithAnotherUsersMemos", Installed::Copied, Memos::OtherUsers,
                  Expect::NoMemos, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
