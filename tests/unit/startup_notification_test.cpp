/*
 * Checks the text of startup notification messages, how it is cut into pieces, and the ids it
 * carries. Messages are built from key and value pairs in the given order. Freshly made ids go
 * through the same check as foreign ones, so the two must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/startup_notification.h"

namespace tacklet {
namespace {

TEST(StartupNotification, MessagesQuoteWhatMustBeQuoted) {
    const struct {
        const char* value;
        const char* field;
    } cases[] = {
        {"plain-id_TIME42", "ID=plain-id_TIME42"},
        {"two words", "ID=\"two words\""},
        {"say \"hi\"", "ID=\"say \\\"hi\\\"\""},
        {"back\\slash", "ID=\"back\\\\slash\""},
        {"", "ID=\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startupMessage("remove", {{"ID", c.value}}), std::string("remove: ") + c.field)
            << c.value;
    }
    EXPECT_EQ(startupMessage("new", {{"ID", "a"}, {"NAME", "Tacklet"}, {"SCREEN", "0"}}),
              "new: ID=a NAME=Tacklet SCREEN=0");
}

TEST(StartupNotification, APieceIsTwentyBytesAndTheLastHoldsTheEnd) {
    // The terminating zero needs a byte too: 19 bytes fit in one piece, while 20 need a second,
    // since 20 / 20 + 1 is 2.
    for (const std::size_t length : {0, 1, 19, 20, 21, 39, 40, 41}) {
        const std::string message(length, 'x');
        const auto pieces = startupMessagePieces(message);
        // Every byte and the terminating zero, in as few pieces as hold them.
        ASSERT_EQ(pieces.size(), length / 20 + 1) << length;
        std::string joined;
        for (const auto& piece : pieces) {
            // Appending by size keeps zero bytes, which the search for the terminator below relies
            // on.
            joined.append(piece.data(), piece.size());
        }
        EXPECT_EQ(joined.substr(0, length), message) << length;
        EXPECT_EQ(joined.find('\0'), length) << length;
    }
}

TEST(StartupNotification, OnlyPrintableIdsOfAReasonableLengthArePassedOn) {
    EXPECT_TRUE(isStartupId("tacklet-12-host-0_TIME12345"));
    EXPECT_FALSE(isStartupId(""));
    EXPECT_FALSE(isStartupId("two words"));
    // The explicit 10 keeps the zero inside the string; without it the string would end after
    // "nul" and be printable throughout.
    EXPECT_FALSE(isStartupId(std::string("nul\0inside", 10)));
    EXPECT_FALSE(isStartupId("new\nline"));
    EXPECT_FALSE(isStartupId(std::string(kStartupIdMaxBytes + 1, 'a')));
    EXPECT_TRUE(isStartupId(std::string(kStartupIdMaxBytes, 'a')));
}

TEST(StartupNotification, AnIdOfOurOwnCarriesTheTimeOfTheUsersAction) {
    const std::string id = makeStartupId("tacklet", 4321, "my host\"\\", 987654);
    EXPECT_EQ(id, "tacklet-4321-myhost-0_TIME987654");
    EXPECT_TRUE(isStartupId(id));
    // However long the host, the id must stay acceptable and keep its end, where the time is.
    const std::string capped = makeStartupId("tacklet", 1, std::string(400, 'h'), 7);
    EXPECT_TRUE(isStartupId(capped));
    EXPECT_EQ(capped.substr(capped.size() - 7), "0_TIME7");
}

}  // namespace
}  // namespace tacklet
