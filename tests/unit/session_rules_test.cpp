// The session's pure rules: how a failed save is told, and where the files live.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/file_paths.h"
#include "core/app/save_policy.h"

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

TEST(FilePaths, TheMemosLiveBesideTheProgramWhenItMayWriteThere) {
    char pattern[] = "/tmp/tacklet-paths-XXXXXX";
    const std::string top = ::mkdtemp(pattern);
    const std::string program = top + "/bin";
    std::filesystem::create_directory(program);

    FilePaths own = chooseFilePaths(program, top + "/share", top + "/config/");
    EXPECT_EQ(own, (FilePaths{program + "/", program + "/", top + "/config/tacklet/tacklet.ini"}));

    // An installed program's directory: read-only (root writes anywhere else).
    bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", program.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    if (!mounted) {
        ASSERT_NE(::geteuid(), 0u) << "root could not make a read-only directory";
        ::chmod(program.c_str(), 0555);
    }
    FilePaths installed = chooseFilePaths(program, top + "/share", top + "/config");
    EXPECT_EQ(installed.dataDirectory, top + "/share/tacklet/");
    struct stat st {};
    ASSERT_EQ(::stat(installed.dataDirectory.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    if (mounted) {
        ::umount2(program.c_str(), MNT_DETACH);
    } else {
        ::chmod(program.c_str(), 0755);
    }
    std::filesystem::remove_all(top);
}

}  // namespace
}  // namespace tacklet
