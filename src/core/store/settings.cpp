/*
 * Carries the memo font and the options between a Settings value and one section of a profile,
 * both ways driven by a single table of keys. Loading fills a fresh Settings key by key, notes
 * whether a font key was absent, and hands over the result at the end. Storing walks the same
 * table, so a key added there is both read and written. SettingsFile adds the disk: it loads the
 * profile before either step, and saving puts the values into the file's present contents.
 */
#include "core/store/settings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tacklet {

namespace {

// The heaviest weight a font has.
constexpr int kLargestWeight = 1000;
// A number key stored as this counts as absent.
constexpr int kAbsent = -1;

using Kind = SettingKey::Kind;

}  // namespace

// Built on the first call and shared from then on. FaceName has neither getter nor setter, being
// text, so a loop over the table must test the kind before calling one. The range binds FontNumber
// alone: FontHeight takes its limit from the caller, and a FontByte narrows to its byte (256
// becomes 0).
const std::vector<SettingKey>& settingKeys() {
    static const std::vector<SettingKey> keys = {
        {"Height", Kind::FontHeight, kAbsent, 0, 0,
         [](const Settings& s) -> int { return s.MemoFont.lfHeight; },
         [](Settings& s, int v) { s.MemoFont.lfHeight = static_cast<std::int16_t>(v); }},
        {"Weight", Kind::FontNumber, kAbsent, 0, kLargestWeight,
         [](const Settings& s) -> int { return s.MemoFont.lfWeight; },
         [](Settings& s, int v) { s.MemoFont.lfWeight = static_cast<std::int16_t>(v); }},
        {"PitchAndFamily", Kind::FontByte, kAbsent, 0, 255,
         [](const Settings& s) -> int { return s.MemoFont.lfPitchAndFamily; },
         [](Settings& s, int v) { s.MemoFont.lfPitchAndFamily = static_cast<std::uint8_t>(v); }},
        {"CharSet", Kind::FontByte, kAbsent, 0, 255,
         [](const Settings& s) -> int { return s.MemoFont.lfCharSet; },
         [](Settings& s, int v) { s.MemoFont.lfCharSet = static_cast<std::uint8_t>(v); }},
        {"Italic", Kind::FontByte, kAbsent, 0, 255,
         [](const Settings& s) -> int { return s.MemoFont.lfItalic; },
         [](Settings& s, int v) { s.MemoFont.lfItalic = static_cast<std::uint8_t>(v); }},
        {"FaceName", Kind::FaceName, kAbsent, 0, 0, nullptr, nullptr},
        {"AlignPos", Kind::Option, AlignPosition().number(), 0, 0,
         [](const Settings& s) { return s.AlignPos.number(); },
         [](Settings& s, int v) { s.AlignPos = AlignPosition::fromNumber(v); }},
        {"DestroyCheck", Kind::Option, 1, 0, 0, [](const Settings& s) { return s.DestroyCheck; },
         [](Settings& s, int v) { s.DestroyCheck = v; }},
        {"AdjustAfterFont", Kind::Option, 1, 0, 0,
         [](const Settings& s) { return s.AdjustAfterFont; },
         [](Settings& s, int v) { s.AdjustAfterFont = v; }},
    };
    return keys;
}

void loadSettings(const Profile& profile, const LogFont& systemFont, Settings& settings,
                  int largestFontHeight) {
    loadSettings(profile, std::function<LogFont()>([&] { return systemFont; }), settings,
                 largestFontHeight);
}

void loadSettings(const Profile& profile, const std::function<LogFont()>& systemFont,
                  Settings& settings, int largestFontHeight) {
    Settings read;
    bool fontAbsent = false;
    // Kept within 1 to 32767 so that both the limit and its negative fit the 16-bit height.
    const int heightLimit = std::clamp(largestFontHeight, 1, 32767);
    for (const SettingKey& key : settingKeys()) {
        if (key.kind == Kind::FaceName) {
            const std::string face =
                profile.getString(kSettingsSection, key.name, kNoFaceName, kFaceNameSize);
            // The default doubles as the mark of absence, so a stored name equal to it counts as
            // absent too.
            fontAbsent = fontAbsent || face == kNoFaceName;
            read.MemoFont.setFaceName(face);
            continue;
        }
        const int value = profile.getInt(kSettingsSection, key.name, kAbsent);
        switch (key.kind) {
            case Kind::FontHeight:
            case Kind::FontNumber:
                // Tested on the value as read; held to the range before narrowing, so that no
                // value turns into -1 (absent) on its way to the file and back.
                fontAbsent = fontAbsent || value == kAbsent;
                // A height of 65535 would narrow to -1; held first, it becomes the limit. A weight
                // of 2000 becomes 1000, one of -5 becomes 0.
                key.set(read, key.kind == Kind::FontHeight
                                  ? std::clamp(value, -heightLimit, heightLimit)
                                  : std::clamp(value, key.least, key.most));
                break;
            case Kind::FontByte:
                // Tested on the value as read, before it narrows to its byte.
                fontAbsent = fontAbsent || value == kAbsent;
                key.set(read, value);
                break;
            case Kind::Option:
                // Any value but -1 is kept, and written back as it was read.
                key.set(read, value == kAbsent ? key.whenAbsent : value);
                break;
            case Kind::FaceName:
                break;
        }
    }
    // One absent font key discards the whole font, even the parts that were read, so stored and
    // system values never mix. The system font is asked for here alone, at most once.
    if (fontAbsent) {
        read.MemoFont = systemFont();
    }
    settings = read;
}

void storeSettings(const Settings& settings, Profile& profile) {
    for (const SettingKey& key : settingKeys()) {
        profile.setString(kSettingsSection, key.name,
                          key.kind == Kind::FaceName ? settings.MemoFont.faceName()
                                                     : std::to_string(key.get(settings)));
    }
}

// The settings are filled even on failure: an unreadable file gives an empty profile, hence the
// defaults and the system font.
FileResult SettingsFile::load(const std::function<LogFont()>& systemFont, Settings& settings,
                              int largestFontHeight) const {
    Profile profile;
    FileResult result = profile.load(path_);
    loadSettings(profile, systemFont, settings, largestFontHeight);
    return result;
}

// Reads the file afresh so that its other lines survive; a missing file loads as an empty profile
// and is created.
FileResult SettingsFile::save(const Settings& settings) const {
    Profile profile;
    // A file that is there but cannot be read is never replaced: what else it holds would be
    // lost with it.
    if (FileResult read = profile.load(path_); !read.ok) {
        return read;
    }
    storeSettings(settings, profile);
    return profile.save(path_);
}

}  // namespace tacklet
