/*
 * Checks a profile of sections and keys that is kept as text, and the settings that are read from
 * it and stored back into it. Most tests load literal text, change it through setString or
 * storeSettings, and parse the resulting text with a fresh Profile, so that they judge what a
 * later run would read and not what is in memory. Lines that were not changed must survive, and
 * missing keys must give defaults. The settings tests pass in a system font, which is used whole
 * when the stored one is incomplete. Two tests save to temporary directories to see what a failed
 * save leaves behind.
 */
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/store/profile.h"
#include "core/store/settings.h"

namespace tacklet {
namespace {

TEST(ProfileNumbers, ReadAsTheProfileFunctionsReadThem) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},        {"-16", -16},
        {"+7", 7},         {" \t42", 42},
        {"700abc", 700},   {"12 34", 12},
        {"abc", 0},        {"-", 0},
        {"0x10", 0},       {"--1", 0},
        {"-1", -1},        {"4294967295", -1},
        {"4294967296", 0}, {"2147483648", -2147483647 - 1},
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // not a digit, so "0x10" gives 0. Large numbers wrap at 32 bits: 4294967295 becomes -1 and
    // 4294967296 becomes 0. The smallest int is written as a difference because 2147483648 does
    // not fit an int.
    for (const auto& c : cases) {
        EXPECT_EQ(parseProfileInt(c.text), c.value) << c.text;
    }
}

TEST(Profile, NamesWithoutCaseDefaultsQuotesAndLimits) {
    Profile p;
    p.loadText(
        "[TACKLET]\nheight = -16\nEmpty=\nFaceName=\"IPA\x83\x53\x83\x56\"\n"
        "Long=" +
        std::string(40, 'z') + "\nKanji=\x82\xa0\x82\xa0\x82\xa0\n");
    EXPECT_EQ(p.getInt("tacklet", "HEIGHT", -1), -16);
    EXPECT_EQ(p.getInt("Tacklet", "Missing", 1013), 1013);
    // A key with nothing after the equals sign gives the default, just as a missing key does, and
    // not 0.
    EXPECT_EQ(p.getInt("Tacklet", "Empty", 5), 5);
    EXPECT_EQ(p.getInt("Other", "Height", -1), -1);
    EXPECT_EQ(p.getString("Tacklet", "facename", "<none>", 32), "IPA\x83\x53\x83\x56");
    EXPECT_EQ(p.getString("Tacklet", "Nothing", "<none>", 32), "<none>");
    // The limit counts a terminating NUL, as in a C buffer, so 32 leaves room for 31 characters.
    EXPECT_EQ(p.getString("Tacklet", "Long", "", 32), std::string(31, 'z'));
    // A two-byte character is not cut in half.
    EXPECT_EQ(p.getString("Tacklet", "Kanji", "", 6), "\x82\xa0\x82\xa0");
}

TEST(Profile, WritingKeepsWhatElseIsThere) {
    Profile p;
    p.loadText(
        "; my notes\n[Other]\nkeep=yes\n\n[Tacklet]\n; the arrangement\nAlignPos=1014\nExtra=1\n"
        "; closing remark\n");
    // The key is found without regard to case, and its line keeps the spelling it had: the text
    // below must contain "AlignPos=1015".
    p.setString("Tacklet", "alignpos", "1015");
    p.setString("Tacklet", "FaceName", "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
    p.setString("New", "Key", "v");
    std::string text = p.text();
    for (const char* kept : {"; my notes", "[Other]", "keep=yes", "; the arrangement", "Extra=1",
                             "; closing remark", "AlignPos=1015"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    }
    Profile again;
    again.loadText(text);
    EXPECT_EQ(again.getString("Tacklet", "FaceName", "", 32),
              "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
    EXPECT_EQ(again.getString("New", "Key", "", 32), "v");
    EXPECT_EQ(again.getInt("Tacklet", "AlignPos", 0), 1015);
}

TEST(Profile, AKeyAfterALoneCarriageReturnIsNotKeptAsAComment) {
    // Lines ended by a lone CR: the parser splits them, so the closing comment is only ";".
    Profile p;
    // The length is given because the text ends in a NUL byte, which a plain C string would drop.
    p.loadText(std::string("odd=1\n;\r\rCharSet=1\r\r\0", 21));
    p.setString("Tacklet", "CharSet", "0");
    Profile again;
    again.loadText(p.text());
    EXPECT_EQ(again.getInt("Tacklet", "CharSet", -1), 0) << p.text();
    // The CharSet of the file stands before any section header and so belongs to the section with
    // the empty name. Setting the one in Tacklet must neither change it nor hide it.
    EXPECT_EQ(again.getInt("", "CharSet", -1), 1) << p.text();
}

TEST(Profile, ALineBreakNeverEntersTheFile) {
    Profile p;
    p.setString("Tacklet", "FaceName", "Evil\r\n[Tacklet]\nAlignPos=9");
    p.setString("Tacklet", "AlignPos", "1013");
    Profile again;
    again.loadText(p.text());
    // The value is cut at its first line break. Written whole, it would add a second header and an
    // AlignPos=9, which could be read in place of the 1013 set afterwards.
    EXPECT_EQ(again.getString("Tacklet", "FaceName", "", 32), "Evil");
    EXPECT_EQ(again.getInt("Tacklet", "AlignPos", 0), 1013);
}

TEST(Profile, ADamagedFileIsReadAsFarAsItGoes) {
    Profile p;
    std::string damaged = "[Tacklet]\nHeight=-12\n\x01\x02garbage without equals\nWeight=400\n";
    // The length of 11 takes in the 8 characters of "Italic=0" and three NUL bytes. They must
    // neither spoil the value nor end the reading of the file.
    damaged += std::string("Italic=0\0\0\0", 11) + "\n[Tacklet]\nCharSet=128\n\xff\xfe=\x80\n";
    p.loadText(damaged);
    EXPECT_EQ(p.getInt("Tacklet", "Height", -1), -12);
    EXPECT_EQ(p.getInt("Tacklet", "Weight", -1), 400);
    EXPECT_EQ(p.getInt("Tacklet", "Italic", -1), 0);
    EXPECT_EQ(p.getInt("Tacklet", "CharSet", -1), 128);  // after the NUL bytes
}

TEST(Profile, SavingReplacesTheFileWhole) {
    char pattern[] = "/tmp/tacklet-profile-XXXXXX";
    std::string dir = ::mkdtemp(pattern);
    std::string path = dir + "/sub/tacklet.ini";
    Profile p;
    p.setString("Tacklet", "AlignPos", "1014");
    ASSERT_TRUE(p.save(path).ok);  // the directory is made
    Profile read;
    ASSERT_TRUE(read.load(path).ok);
    EXPECT_EQ(read.getInt("Tacklet", "AlignPos", 0), 1014);
    // A place that cannot take the file fails and leaves nothing behind.
    ASSERT_EQ(::mkdir((dir + "/blocked.ini").c_str(), 0700), 0);
    // A directory has the file's name, so the new file cannot be put there. The save must report
    // that, and the directory must still be there afterwards.
    FileResult failed = p.save(dir + "/blocked.ini");
    EXPECT_FALSE(failed.ok);
    struct stat st {};
    EXPECT_EQ(::stat((dir + "/blocked.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    std::filesystem::remove_all(dir);
}

// Differs from the font in kAllKeys in height, weight, pitch and face name, so a test can tell
// which of the two was used.
LogFont systemFont() {
    LogFont f;
    f.lfHeight = -12;
    f.lfWeight = 400;
    f.lfCharSet = 128;
    f.lfPitchAndFamily = 0x22;
    f.setFaceName("SystemFace");
    return f;
}

// The three options differ from their defaults of 1013, 1 and 1, so a key that was not read shows
// up. The header line is exactly 10 characters, which a test below relies on to skip it.
constexpr const char* kAllKeys =
    "[Tacklet]\nHeight=-20\nWeight=700\nPitchAndFamily=49\nCharSet=128\nItalic=1\nFaceName=Mono\n"
    "AlignPos=1015\nDestroyCheck=0\nAdjustAfterFont=0\n";

TEST(Settings, FirstRunGivesTheSystemFontAndDefaultOptions) {
    Settings s;
    loadSettings(Profile(), systemFont(), s);
    EXPECT_EQ(s.MemoFont, systemFont());
    EXPECT_EQ(s.AlignPos.number(), 1013);
    EXPECT_EQ(s.DestroyCheck, 1);
    EXPECT_EQ(s.AdjustAfterFont, 1);
}

TEST(Settings, AStoredFontAndOptionsAreUsed) {
    Profile p;
    p.loadText(kAllKeys);
    Settings s;
    loadSettings(p, systemFont(), s);
    EXPECT_EQ(s.MemoFont.lfHeight, -20);
    EXPECT_EQ(s.MemoFont.lfWeight, 700);
    EXPECT_EQ(s.MemoFont.lfPitchAndFamily, 49);
    EXPECT_EQ(s.MemoFont.lfCharSet, 128);
    EXPECT_EQ(s.MemoFont.lfItalic, 1);
    EXPECT_EQ(s.MemoFont.faceName(), "Mono");
    EXPECT_EQ(s.MemoFont.lfWidth, 0);
    EXPECT_EQ(s.AlignPos.number(), 1015);
    EXPECT_EQ(s.DestroyCheck, 0);
    EXPECT_EQ(s.AdjustAfterFont, 0);
}

TEST(Settings, AnyMissingFontKeyGivesTheWholeSystemFont) {
    struct Case {
        const char* name;
        // Has to match the text of kAllKeys exactly: if it is not found, replace throws
        // out_of_range for the position npos.
        const char* replace;  // a line of kAllKeys and what takes its place
        const char* with;
    } cases[] = {
        {"no Height", "Height=-20\n", ""},
        {"no Weight", "Weight=700\n", ""},
        {"no PitchAndFamily", "PitchAndFamily=49\n", ""},
        {"no CharSet", "CharSet=128\n", ""},
        {"no Italic", "Italic=1\n", ""},
        {"no FaceName", "FaceName=Mono\n", ""},
        {"FaceName <none>", "FaceName=Mono\n", "FaceName=<none>\n"},
        {"Height -1", "Height=-20\n", "Height=-1\n"},
        {"CharSet -1 before narrowing", "CharSet=128\n", "CharSet=-1\n"},
        {"Italic empty", "Italic=1\n", "Italic=\n"},
    };
    for (const auto& c : cases) {
        std::string text = kAllKeys;
        text.replace(text.find(c.replace), std::string(c.replace).size(), c.with);
        Profile p;
        p.loadText(text);
        Settings s;
        loadSettings(p, systemFont(), s);
        // A font is taken whole or not at all, since a mix of stored and system values could be
        // one that nobody chose. CharSet=-1 has to be recognised while it is still an int;
        // narrowed to a byte it would be 255, which is a valid value.
        EXPECT_EQ(s.MemoFont, systemFont()) << c.name;
        EXPECT_EQ(s.AlignPos.number(), 1015) << c.name;  // options are read regardless
    }
    // A byte key of 255 is a value, not an absent key.
    std::string text = kAllKeys;
    text.replace(text.find("CharSet=128"), 11, "CharSet=255");
    Profile p;
    p.loadText(text);
    Settings s;
    loadSettings(p, systemFont(), s);
    EXPECT_EQ(s.MemoFont.lfCharSet, 255);
}

TEST(Settings, OptionsAreTakenAsReadAndFontNumbersHeldToWhatAFontCanBe) {
    struct Case {
        const char* text;
        // A key that the case leaves out comes from kAllKeys, so align is 1015 there. A key given
        // as -1 counts as absent and yields the default, 1013 for AlignPos and 1 for DestroyCheck.
        // The "x" is no number and reads as 0.
        int align, destroyCheck, adjust;
        std::int16_t height, weight;
    } cases[] = {
        // -1 is absent; any other option and mode stays as it is.
        {"AlignPos=-1\nDestroyCheck=5\nAdjustAfterFont=x\n", 1013, 5, 0, -20, 700},
        {"AlignPos=42\nDestroyCheck=-7\nAdjustAfterFont=99999\n", 42, -7, 99999, -20, 700},
        {"DestroyCheck=-1\nAdjustAfterFont=7\n", 1015, 1, 7, -20, 700},
        {"DestroyCheck=0\nAdjustAfterFont=0\n", 1015, 0, 0, -20, 700},
        // Font numbers are held to what a font can be, before they narrow to 16 bits.
        {"Height=-99999999999\n", 1015, 0, 0, -133, 700},
        {"Height=65535\nWeight=65535\n", 1015, 0, 0, 133, 1000},
        {"Height=0\nWeight=-5\n", 1015, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The keys of the case come first, so they are the ones read.
        std::string text = std::string("[Tacklet]\n") + c.text + (kAllKeys + 10);
        Profile p;
        p.loadText(text);
        Settings s;
        // The last argument is the greatest height allowed, in either direction: 65535 becomes
        // 133, and the huge negative number becomes -133 and keeps its sign. Weight is held to 0
        // to 1000. Narrowed to 16 bits first, 65535 would have become -1.
        loadSettings(p, systemFont(), s, 133);
        EXPECT_EQ(s.AlignPos.number(), c.align) << c.text;
        EXPECT_EQ(s.DestroyCheck, c.destroyCheck) << c.text;
        EXPECT_EQ(s.AdjustAfterFont, c.adjust) << c.text;
        EXPECT_EQ(s.MemoFont.lfHeight, c.height) << c.text;
        EXPECT_EQ(s.MemoFont.lfWeight, c.weight) << c.text;
    }
}

TEST(Settings, OptionsOutsideZeroAndOneAreWrittenBackAsRead) {
    Profile p;
    p.loadText("[Tacklet]\nDestroyCheck=5\nAdjustAfterFont=7\n");
    Settings s;
    loadSettings(p, systemFont(), s);
    // The options are stored as the numbers they are. Reducing them to 0 or 1 would change the
    // user's file merely by saving it.
    storeSettings(s, p);
    const std::string written = p.text();
    EXPECT_NE(written.find("DestroyCheck=5\n"), std::string::npos) << written;
    EXPECT_NE(written.find("AdjustAfterFont=7\n"), std::string::npos) << written;
}

// What is read, written and read again is the same, for the settings and for every other
// value of the file, and writing the same settings once more changes nothing.
void expectRoundTrip(const std::string& text, const char* name) {
    Profile first;
    first.loadText(text);
    Settings read;
    loadSettings(first, systemFont(), read);
    // Stored into the profile that was loaded, not into an empty one, so that its other sections
    // and keys take part in the comparison too.
    storeSettings(read, first);
    const std::string written = first.text();

    Profile second;
    second.loadText(written);
    Settings reread;
    loadSettings(second, systemFont(), reread);
    // Compared with what was read, not with the numbers in the text, because loading may already
    // have limited those.
    EXPECT_EQ(reread.MemoFont, read.MemoFont) << name << "\n" << written;
    EXPECT_EQ(reread.AlignPos.number(), read.AlignPos.number()) << name;
    EXPECT_EQ(reread.DestroyCheck, read.DestroyCheck) << name;
    EXPECT_EQ(reread.AdjustAfterFont, read.AdjustAfterFont) << name;
    EXPECT_EQ(second.entries(), first.entries()) << name << "\n" << written;
    storeSettings(reread, second);
    // Compares the whole text, so a save that adds a blank line or a second key each time would
    // fail here even though the values agree.
    EXPECT_EQ(second.text(), written) << name;
}

TEST(Settings, WhatIsWrittenReadsBackTheSame) {
    // Has no Weight, so that a case can supply its own. Where a case also gives a Height, it
    // stands before this one, and the first of two keys is the one read.
    const std::string font = "Height=-20\nPitchAndFamily=0\nCharSet=0\nItalic=0\nFaceName=F\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"a weight past 16 bits", "[Tacklet]\nWeight=65535\n" + font},
        {"a height past 32 bits", "[Tacklet]\nWeight=400\nHeight=-99999999999\n" + font},
        {"control bytes in values", std::string("[Tacklet]\nWeight=\x0c\0-16\n", 21) + font},
        {"a section header inside a value", "[Tacklet]\nAdjustAfterFont=0ft[Other]\nx=1\n"},
        {"a bracket line without its end", "[Tacklet]\n[\n=\nAlignPos=1014\n"},
        {"duplicate keys and sections",
         "[Tacklet]\nAlignPos=1014\nAlignPos=1015\n[Other]\n[tacklet]\nAlignPos=1013\n"},
        {"no line end at the end", "[Tacklet]\nx=1"},
        {"a closing comment without a line end", "[Other]\nx=1\n; the end"},
        {"lines ended by a lone CR", "[Tacklet]\rAlignPos=1014\r[Other]\rx=1"},
        {"the keys in another section only", "[Other]\nAlignPos=1014\n"},
        {"values in quotes and with blanks", "[Tacklet]\nFaceName=\" F \"\nx= \'q\' \n"},
        // Found by fuzzing: all of the above at once.
        {"a fuzzed file",
         std::string("; mine\r\n[Tacklet]\r\nHeight=\x0c\0-16\r\nWeight=400999999999999999999"
                     "9A9999999999999999999999999\r\nPitchAndFamily=49\r\nCharSet=128\r\n"
                     "Italic=0\r\nFaceName=I\xb3\xbe\x83z\x83V\x83r\x83N\r\nAlignPos=9014\r\n"
                     "DestroyCheck=1\r\nAdjustAfterFont=0ft[Other]\r\nx=1\r\n",
                     216)},
    };
    for (const auto& c : cases) {
        expectRoundTrip(c.text, c.name);
    }
}

TEST(Profile, TheFirstOfTwoKeysIsReadAndWritten) {
    Profile p;
    p.loadText("[Tacklet]\nAlignPos=1014\n[Other]\nAlignPos=1\n[TACKLET]\nAlignPos=1015\n");
    EXPECT_EQ(p.getInt("Tacklet", "AlignPos", 0), 1014);
    // Writing has to pick the same line as reading does. If it changed the last AlignPos instead,
    // the next read would still find 1014 in the first.
    p.setString("tacklet", "ALIGNPOS", "1013");
    EXPECT_EQ(p.text(),
              "[Tacklet]\nAlignPos=1013\n[Other]\nAlignPos=1\n[TACKLET]\nAlignPos=1015\n");
}

TEST(Profile, ANewKeyGoesAtTheEndOfItsSectionAndEveryOtherLineStays) {
    struct Case {
        const char* text;
        // The new key goes before the blank lines and comments that close its section, since those
        // may belong to the next one. Line ends follow the file: CR LF, LF or a lone CR. A last
        // line without an end is given one first, and a section that is missing is added after a
        // blank line.
        const char* written;
    } cases[] = {
        {"", "[Tacklet]\nKey=v\n"},
        {"[Tacklet]\r\nA=1\r\n\r\n; next\r\n[B]\r\n",
         "[Tacklet]\r\nA=1\r\nKey=v\r\n\r\n; next\r\n[B]\r\n"},
        {"[Tacklet]", "[Tacklet]\nKey=v\n"},
        {"junk\n[B]\nb=2", "junk\n[B]\nb=2\n\n[Tacklet]\nKey=v\n"},
        {"x\r", "x\r\r[Tacklet]\rKey=v\r"},
    };
    for (const auto& c : cases) {
        Profile p;
        p.loadText(c.text);
        p.setString("Tacklet", "Key", "v");
        EXPECT_EQ(p.text(), c.written) << c.text;
    }
}

TEST(Settings, AllNineKeysAreWrittenInOrderWithTheirSigns) {
    Settings s;
    s.MemoFont.lfHeight = -27;
    s.MemoFont.lfWeight = 400;
    // Stored as a byte without a sign, it must be written as 255. Written as -1 it would count as
    // absent and the whole font would be dropped on the next read.
    s.MemoFont.lfPitchAndFamily = 0xFF;
    s.MemoFont.lfCharSet = 128;
    s.MemoFont.lfItalic = 0;
    s.MemoFont.setFaceName("IPA\x83\x53\x83\x56\x83\x62\x83\x4e");
    s.AlignPos = AlignPosition::fromNumber(1014);
    Profile p;
    storeSettings(s, p);
    // The whole text is compared, so the order of the keys counts too. The last two were not set
    // above and are written with their defaults.
    EXPECT_EQ(p.text(),
              "[Tacklet]\nHeight=-27\nWeight=400\nPitchAndFamily=255\nCharSet=128\nItalic=0\n"
              "FaceName=IPA\x83\x53\x83\x56\x83\x62\x83\x4e\nAlignPos=1014\nDestroyCheck=1\n"
              "AdjustAfterFont=1\n");
    // And read back to the same state.
    Settings back;
    Profile read;
    read.loadText(p.text());
    loadSettings(read, systemFont(), back);
    EXPECT_EQ(back.MemoFont, s.MemoFont);
    EXPECT_EQ(back.AlignPos.number(), 1014);
}

TEST(Settings, AFileThatCannotBeReadIsNeverReplaced) {
    char pattern[] = "/tmp/tacklet-settings-XXXXXX";
    std::string dir = ::mkdtemp(pattern);
    std::string path = dir + "/tacklet.ini";
    const std::string kept = "; mine\n[Other]\nkeep=1\n[Tacklet]\nAlignPos=1015\n";
    std::ofstream(path) << kept;
    // Root reads any file: the save runs as an unprivileged user, for whom the folder is
    // writable and the file is not readable.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Keeps the former identity, 0 for root, to switch back to; -1 means that the test was not run
    // as root and nothing was switched.
    int formerFsuid = ::geteuid() == 0 ? ::setfsuid(65534) : -1;
    Settings settings;
    // Saving has to read the file first to keep the lines that are not settings. The folder would
    // allow the file to be replaced, so only giving up on the failed read saves the user's notes
    // and other sections.
    FileResult saved = SettingsFile(path).save(settings);
    if (formerFsuid >= 0) {
        ::setfsuid(static_cast<uid_t>(formerFsuid));
    }
    EXPECT_FALSE(saved.ok);
    ::chmod(path.c_str(), 0600);
    std::ifstream in(path);
    std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, kept);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tacklet
