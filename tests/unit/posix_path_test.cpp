// realPath: what every check of a link and every lock name is built on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/platform/posix_path.h"

namespace tacklet {
namespace {

namespace fs = std::filesystem;

TEST(RealPath, ResolvesLinksAndDotsAndReportsWhatIsMissing) {
    std::string top = "/tmp/tacklet-realpath-XXXXXX";
    // The X's are replaced in the string's own buffer, so top holds the real name from here on.
    ASSERT_NE(::mkdtemp(top.data()), nullptr);
    const std::string real = fs::canonical(top).string();  // /tmp may itself be a link
    fs::create_directory(top + "/dir");
    std::ofstream(top + "/dir/file") << "x";
    fs::create_symlink(top + "/dir/file", top + "/link");
    // The link itself exists but its target does not. It must give the same answer as a missing
    // file, not the link's own path.
    fs::create_symlink(top + "/gone", top + "/dangling");

    struct Case {
        std::string path;
        std::optional<std::string> expected;
    } cases[] = {
        {top + "/dir/file", real + "/dir/file"},
        {top + "/link", real + "/dir/file"},
        {top + "/dir/../dir/./file", real + "/dir/file"},
        {top + "/dir/", real + "/dir"},
        {top + "/missing", std::nullopt},
        {top + "/dangling", std::nullopt},
    };
    for (const Case& c : cases) {
        // A successful call need not reset errno, so without this an ENOENT left by an earlier
        // case could pass for this one's.
        errno = 0;
        EXPECT_EQ(realPath(c.path), c.expected) << c.path;
        if (!c.expected) {
            // Callers tell a missing file from other failures by errno, so cleanup inside realPath
            // must not change it.
            EXPECT_EQ(errno, ENOENT) << c.path << ": errno is kept for the caller";
        }
    }
    fs::remove_all(top);
}

}  // namespace
}  // namespace tacklet
