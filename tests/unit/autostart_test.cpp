// Starting at login: the entry written, how the program's path is quoted in it, and what each
// way of turning it on or off leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app/autostart.h"
#include "core/res/string_table.h"
#include "core/store/safe_file.h"

namespace tacklet {
namespace {

// A path that needs quotes is escaped twice. Inside the double quotes a backslash goes before a
// dollar sign, double quote, backquote or backslash, and then each backslash is doubled again
// because Exec is a string value. So a dollar sign ends up behind two backslashes, and one
// backslash in the path becomes four. A percent sign is doubled too, since it starts a field code
// in Exec, but it does not call for quotes.
TEST(Autostart, TheProgramsPathIsOneArgumentOfExec) {
    struct Case {
        const char* path;
        // No value means that the path cannot be written in an entry: here one with a line feed,
        // one with a byte that is not UTF-8, and the empty path.
        std::optional<std::string> exec;
    } cases[] = {
        {"/usr/bin/tacklet", "/usr/bin/tacklet"},
        {"/home/u/my apps/tacklet", "\"/home/u/my apps/tacklet\""},
        {"/opt/100%/tacklet", "/opt/100%%/tacklet"},
        {"/opt/a$b/tacklet", "\"/opt/a\\\\$b/tacklet\""},
        {"/opt/a\"b/tacklet", "\"/opt/a\\\\\"b/tacklet\""},
        {"/opt/a\\b/tacklet", "\"/opt/a\\\\\\\\b/tacklet\""},
        {"/opt/a`b'/tacklet", "\"/opt/a\\\\`b'/tacklet\""},
        {"/home/u/日本/tacklet", "/home/u/日本/tacklet"},
        {"/opt/line\nbreak/tacklet", std::nullopt},
        {"/opt/\xff/tacklet", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopExecArgument(c.path), c.exec) << c.path;
    }
    std::optional<std::string> entry = autostartEntry("/usr/bin/tacklet");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->rfind("[Desktop Entry]\n", 0), 0u);
    // The line breaks around each key hold it to a whole line, so an Exec with anything after the
    // path would not match.
    for (const char* line : {"\nType=Application\n", "\nName=Tacklet\n",
                             "\nExec=/usr/bin/tacklet\n", "\nIcon=tacklet\n"}) {
        EXPECT_NE(entry->find(line), std::string::npos) << line;
    }
}

class TempHome {
  public:
    TempHome() {
        // mkdtemp writes the name it chose over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/tacklet-autostart-XXXXXX";
        top_ = ::mkdtemp(pattern);
    }
    ~TempHome() { std::filesystem::remove_all(top_); }
    // Only the directory above this one is made by the constructor, so turning autostart on has to
    // create both this one and autostart inside it.
    std::string config() const { return top_ + "/config"; }
    std::string entry() const { return config() + "/autostart/tacklet.desktop"; }

  private:
    std::string top_;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Autostart, OnWritesTheEntryForTheUserAloneAndOffRemovesIt) {
    TempHome home;
    const StringTable strings;
    ::umask(022);
    AutostartOutcome on =
        setAutostart(true, autostartEntryPath(home.config()), "/opt/tacklet/tacklet", strings);
    EXPECT_EQ(on.exitCode, 0);
    EXPECT_EQ(on.out, "tacklet: これからはログイン時に Tacklet を起動します: " + home.entry() +
                          " を作りました\n");
    EXPECT_EQ(on.err, "");
    EXPECT_EQ(contents(home.entry()), *autostartEntry("/opt/tacklet/tacklet"));
    struct stat st {};
    ASSERT_EQ(::stat(home.entry().c_str(), &st), 0);
    // Under the umask of 022 set above, a file created with 0666 would end up as 0644 and a
    // directory made with 0777 as 0755. The 0600 and 0700 wanted here have to be asked for by the
    // code that writes.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((home.config() + "/autostart").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // On again: the entry is replaced whole, with the path of this copy.
    EXPECT_EQ(
        setAutostart(true, autostartEntryPath(home.config()), "/usr/bin/tacklet", strings).exitCode,
        0);
    // The new path is 4 bytes shorter than the old one, so writing over the old file without
    // cutting it would leave a tail that this comparison catches.
    EXPECT_EQ(contents(home.entry()), *autostartEntry("/usr/bin/tacklet"));

    AutostartOutcome off =
        setAutostart(false, autostartEntryPath(home.config()), "/usr/bin/tacklet", strings);
    EXPECT_EQ(off.exitCode, 0);
    EXPECT_NE(off.out.find("起動しないようにしました: " + home.entry() + " を削除しました"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home.entry()));
    AutostartOutcome again =
        setAutostart(false, autostartEntryPath(home.config()), "/usr/bin/tacklet", strings);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.out.find("ログイン時に Tacklet は起動しません"), std::string::npos);
}

TEST(Autostart, WhatCannotBeDoneIsSaidAndFails) {
    TempHome home;
    const StringTable strings;
    // A directory where the entry would be cannot be replaced or removed.
    std::filesystem::create_directories(home.entry());
    for (bool on : {true, false}) {
        AutostartOutcome outcome =
            setAutostart(on, autostartEntryPath(home.config()), "/usr/bin/tacklet", strings);
        EXPECT_EQ(outcome.exitCode, 1) << on;
        EXPECT_EQ(outcome.out, "") << on;
        EXPECT_NE(outcome.err.find(home.entry() + " を変更できません: "), std::string::npos)
            << outcome.err;
    }
    // The directory is empty, so a plain remove could have deleted it; it has to outlast both
    // tries.
    EXPECT_TRUE(std::filesystem::is_directory(home.entry()));
    // The directory still blocks the entry here, so the message also shows which of the two
    // problems is reported: the path.
    AutostartOutcome unwritable =
        setAutostart(true, autostartEntryPath(home.config()), "/opt/line\nbreak/tacklet", strings);
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("デスクトップエントリーに書けません"), std::string::npos);
}

}  // namespace
}  // namespace tacklet
