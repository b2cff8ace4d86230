#include "core/store/settings.h"

#include <algorithm>

namespace tacklet {

namespace {

// The heaviest weight a font has.
constexpr int kLargestWeight = 1000;

int readInt(const Profile& p, const char* key) {
    return p.getInt(kSettingsSection, key, -1);
}

}  // namespace

void loadSettings(const Profile& profile, const LogFont& systemFont, TackletState& state,
                  int largestFontHeight) {
    loadSettings(profile, std::function<LogFont()>([&] { return systemFont; }), state,
                 largestFontHeight);
}

void loadSettings(const Profile& profile, const std::function<LogFont()>& systemFont,
                  TackletState& state, int largestFontHeight) {
    const int height = readInt(profile, "Height");
    const int weight = readInt(profile, "Weight");
    const int pitchAndFamily = readInt(profile, "PitchAndFamily");
    const int charSet = readInt(profile, "CharSet");
    const int italic = readInt(profile, "Italic");
    const std::string face =
        profile.getString(kSettingsSection, "FaceName", kNoFaceName, kFaceNameSize);

    LogFont font;
    // Held to the range before narrowing, so that no value turns into -1 (absent) on its way
    // to the file and back.
    const int limit = std::clamp(largestFontHeight, 1, 32767);
    font.lfHeight = static_cast<std::int16_t>(std::clamp(height, -limit, limit));
    font.lfWeight = static_cast<std::int16_t>(std::clamp(weight, 0, kLargestWeight));
    font.lfPitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    font.lfCharSet = static_cast<std::uint8_t>(charSet);
    font.lfItalic = static_cast<std::uint8_t>(italic);
    font.setFaceName(face);
    // Tested on the values as read, before the byte fields narrow them.
    const bool absent = height == -1 || weight == -1 || pitchAndFamily == -1 || charSet == -1 ||
                        italic == -1 || face == kNoFaceName;
    state.MemoFont = absent ? systemFont() : font;

    const int align = readInt(profile, "AlignPos");
    state.AlignPos = align == -1 ? kAlignLeftTop : align;
    // Taken as they are: only 1 switches an option on, and any other value is written back
    // as it was read until the user changes it.
    auto option = [&](const char* key) {
        int value = readInt(profile, key);
        return value == -1 ? 1 : value;
    };
    state.DestroyCheck = option("DestroyCheck");
    state.AdjustAfterFont = option("AdjustAfterFont");
}

void storeSettings(const TackletState& state, Profile& profile) {
    const LogFont& f = state.MemoFont;
    auto put = [&](const char* key, long long value) {
        profile.setString(kSettingsSection, key, std::to_string(value));
    };
    put("Height", f.lfHeight);
    put("Weight", f.lfWeight);
    put("PitchAndFamily", f.lfPitchAndFamily);
    put("CharSet", f.lfCharSet);
    put("Italic", f.lfItalic);
    profile.setString(kSettingsSection, "FaceName", f.faceName());
    put("AlignPos", state.AlignPos);
    put("DestroyCheck", state.DestroyCheck);
    put("AdjustAfterFont", state.AdjustAfterFont);
}

FileResult SettingsFile::load(const std::function<LogFont()>& systemFont, TackletState& state,
                              int largestFontHeight) const {
    Profile profile;
    FileResult result = profile.load(path_);
    loadSettings(profile, systemFont, state, largestFontHeight);
    return result;
}

FileResult SettingsFile::save(const TackletState& state) const {
    Profile profile;
    // A file that is there but cannot be read is never replaced: what else it holds would be
    // lost with it.
    if (FileResult read = profile.load(path_); !read.ok) {
        return read;
    }
    storeSettings(state, profile);
    return profile.save(path_);
}

}  // namespace tacklet
