// The session's pure rules: how a failed save is told, and where the files live.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/file_paths.h"
#include "core/app/save_policy.h"
#include "core/store/data_store.h"

namespace tacklet {
namespace {

TEST(SaveFailurePolicy, EachTriggerIsToldTheWayItCanBeAnswered) {
    using enum FailureNotice;
    struct Case {
        SaveTrigger trigger;
        bool told;
        bool interactionAllowed;
        SaveFailurePolicy expected;
    } cases[] = {
        // Saves that run by themselves tell once, until a save succeeds again.
        {SaveTrigger::Automatic, false, false, {Warn, true}},
        {SaveTrigger::Automatic, true, false, {Quiet, true}},
        // What the user asked for is always answered.
        {SaveTrigger::Command, true, false, {Warn, true}},
        {SaveTrigger::Close, true, false, {Ask, true}},
        // Nobody to answer: a line on standard error.
        {SaveTrigger::Signal, false, true, {Log, false}},
        {SaveTrigger::Session, false, false, {Log, false}},
        {SaveTrigger::Session, true, true, {Ask, true}},
        // A later start's command: its answer says it, and nothing else does.
        {SaveTrigger::CommandLine, false, false, {Answer, false}},
        {SaveTrigger::CommandLine, true, false, {Answer, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saveFailurePolicy(c.trigger, c.told, c.interactionAllowed), c.expected)
            << static_cast<int>(c.trigger) << " told " << c.told << " interaction "
            << c.interactionAllowed;
    }
}

TEST(FilePaths, BaseDirectoriesFollowTheEnvironment) {
    struct Case {
        const char* value;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config"},
        {"", "/home/u", "/home/u/.config"},
        {"relative/path", "/home/u/", "/home/u/.config"},  // only absolute paths count
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(baseDirectory(c.value, c.home, ".config"), c.expected) << c.value;
    }
}

// A program folder as each way of installing leaves it, and a data file there or not.
enum class Folder { Own, OthersLeftOpen, Others };
enum class DataFile { None, Regular, LinkIntoSyncedFolder, LinkToNothing };

TEST(FilePaths, TheMemosLiveInTheDataHomeUnlessACopyKeepsThemBesideItself) {
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* name;
        Folder folder;
        DataFile file;
        bool besideProgram;
    } cases[] = {
        // scripts/run's build tree, a copied program, `cmake --install --prefix ~/.local`.
        {"a folder of the user's without memos", Folder::Own, DataFile::None, false},
        {"a copy kept with its memos", Folder::Own, DataFile::Regular, true},
        {"a copy whose memos are a link into a synced folder", Folder::Own,
         DataFile::LinkIntoSyncedFolder, true},
        {"a copy whose memos link to a drive not mounted yet", Folder::Own, DataFile::LinkToNothing,
         true},
        // A package's folder, or another user's copy: never the memos' place.
        {"another user's folder with memos", Folder::Others, DataFile::Regular, false},
        {"another user's folder, open to all, without memos", Folder::OthersLeftOpen,
         DataFile::None, false},
        {"another user's folder, open to all, with memos", Folder::OthersLeftOpen,
         DataFile::Regular, false},
    };
    for (const Case& c : cases) {
        char pattern[] = "/tmp/tacklet-paths-XXXXXX";
        const std::string top = ::mkdtemp(pattern);
        const std::string program = top + "/bin";
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(top + "/synced");
        ::chmod(program.c_str(), c.folder == Folder::OthersLeftOpen ? 0777 : 0755);
        const std::string data = program + "/tacklet.dat";
        switch (c.file) {
            case DataFile::None:
                break;
            case DataFile::Regular:
                ::close(::creat(data.c_str(), 0600));
                break;
            case DataFile::LinkIntoSyncedFolder:
                ::close(::creat((top + "/synced/memos.dat").c_str(), 0600));
                std::filesystem::create_symlink(top + "/synced/memos.dat", data);
                break;
            case DataFile::LinkToNothing:
                std::filesystem::create_symlink(top + "/not-mounted/memos.dat", data);
                break;
        }
        // Another user's folder: this user, as the program sees it, is someone else.
        const uid_t user = c.folder == Folder::Own ? ::getuid() : kOtherUser;
        const std::string chosen = chooseDataDirectory(program, top + "/share", user);
        if (c.folder == Folder::Own) {
            EXPECT_EQ(chooseFilePaths(program, top + "/share", top + "/config/", top + "/state"),
                      (FilePaths{program + "/", chosen, top + "/config/tacklet/tacklet.ini",
                                 top + "/state/tacklet/"}))
                << c.name;
            // Nothing is made there yet.
            EXPECT_FALSE(std::filesystem::exists(top + "/state")) << c.name;
        }
        if (c.besideProgram) {
            EXPECT_EQ(chosen, program + "/") << c.name;
            EXPECT_FALSE(std::filesystem::exists(top + "/share")) << c.name;
        } else {
            EXPECT_EQ(chosen, top + "/share/tacklet/") << c.name;
            struct stat st {};
            EXPECT_EQ(::stat(chosen.c_str(), &st), 0) << c.name;
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
        }
        std::filesystem::remove_all(top);
    }
}

TEST(FilePaths, TheSystemsFoldersAreNeverTheMemosPlaceForAnyone) {
    char pattern[] = "/tmp/tacklet-paths-XXXXXX";
    const std::string own = ::mkdtemp(pattern);
    for (uid_t user : {uid_t{0}, ::getuid(), uid_t{65534}}) {
        for (const char* dir : {"/usr/bin", "/usr/bin/", "/usr/local/bin", "/bin", "/", "/opt"}) {
            EXPECT_TRUE(isSystemDirectory(dir, user)) << dir << " for " << user;
        }
    }
    EXPECT_FALSE(isSystemDirectory(own, ::getuid()));
    EXPECT_TRUE(isSystemDirectory(own, ::getuid() + 1));
    EXPECT_TRUE(isSystemDirectory(own + "/missing", ::getuid()));
    // The package's folder with nothing of the user's in it.
    EXPECT_EQ(chooseDataDirectory("/usr/bin", own + "/share", ::getuid()), own + "/share/tacklet/");
    std::filesystem::remove_all(own);
}

TEST(FilePaths, MemosAnEarlierVersionLeftInASystemFolderMoveToTheDataHome) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a folder of another user's with a file of this user's in it takes root";
    }
    char pattern[] = "/tmp/tacklet-paths-XXXXXX";
    const std::string top = ::mkdtemp(pattern);
    const std::string program = top + "/bin/";
    const std::string home = top + "/share/tacklet/";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(home);
    auto write = [](const std::string& path, const std::string& bytes) {
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    auto read = [](const std::string& path) {
        std::string bytes(64, '\0');
        int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n = fd < 0 ? 0 : ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        return fd < 0 ? std::string("<none>") : bytes.substr(0, static_cast<std::size_t>(n));
    };
    write(program + "tacklet.dat", "memos");
    write(program + "tacklet.dbk", "backup");
    // The folder is the system's: another user owns it, as root owns /usr/bin.
    ASSERT_EQ(::chown(program.c_str(), 65534, 65534), 0);

    // Nothing there for a user whose file it is not.
    EXPECT_EQ(dataFileLeftBehind(program, home, 4242), "");
    EXPECT_EQ(dataFileLeftBehind(home, home, ::getuid()), "");
    const std::string left = dataFileLeftBehind(program, home, ::getuid());
    ASSERT_EQ(left, program + "tacklet.dat");
    ASSERT_TRUE(takeOverDataFile(left, home).ok);
    EXPECT_EQ(read(home + "tacklet.dat"), "memos");
    EXPECT_EQ(read(home + "tacklet.dbk"), "backup");
    struct stat st {};
    ASSERT_EQ(::stat((home + "tacklet.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(program + "tacklet.dat"));
    EXPECT_FALSE(std::filesystem::exists(program + "tacklet.dbk"));
    // Once the data home has memos, an old file is left as it is.
    write(program + "tacklet.dat", "older");
    EXPECT_EQ(dataFileLeftBehind(program, home, ::getuid()), "");
    std::filesystem::remove_all(top);
}

}  // namespace
}  // namespace tacklet
