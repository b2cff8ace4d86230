/*
 * Moves the memo font and three options between a profile's settings section and the program's
 * state. Loading treats -1 as the mark of an absent number, so a stored -1 counts as absent too.
 * Saving reads the file first and lays the state over it, so that entries unknown here survive the
 * rewrite.
 */
#include "store/settings.h"

namespace tacklet {

namespace {

int readInt(const Profile& p, const char* key) {
    return p.getInt(kSettingsSection, key, -1);
}

}  // namespace

// Capturing by reference is enough: the font is asked for, if at all, before this call returns.
void loadSettings(const Profile& profile, const LogFont& systemFont, TackletState& state) {
    loadSettings(profile, std::function<LogFont()>([&] { return systemFont; }), state);
}

void loadSettings(const Profile& profile, const std::function<LogFont()>& systemFont,
                  TackletState& state) {
    const int height = readInt(profile, "Height");
    const int weight = readInt(profile, "Weight");
    const int pitchAndFamily = readInt(profile, "PitchAndFamily");
    const int charSet = readInt(profile, "CharSet");
    const int italic = readInt(profile, "Italic");
    const std::string face =
        profile.getString(kSettingsSection, "FaceName", kNoFaceName, kFaceNameSize);

    LogFont font;
    font.lfHeight = static_cast<std::int16_t>(height);
    font.lfWeight = static_cast<std::int16_t>(weight);
    // An absent key's -1 becomes 255 in a byte, which could no longer be told from a stored 255.
    font.lfPitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    font.lfCharSet = static_cast<std::uint8_t>(charSet);
    font.lfItalic = static_cast<std::uint8_t>(italic);
    font.setFaceName(face);
    // Tested on the values as read, before the byte fields narrow them.
    const bool absent = height == -1 || weight == -1 || pitchAndFamily == -1 || charSet == -1 ||
                        italic == -1 || face == kNoFaceName;
    // The font is taken whole or not at all: one absent key discards the other five, and only then
    // is the system font asked for.
    state.MemoFont = absent ? systemFont() : font;

    // Zero is a real value here: DestroyCheck=0 stays 0, while an absent key gives 1.
    auto option = [&](const char* key, int fallback) {
        int value = readInt(profile, key);
        return value == -1 ? fallback : value;
    };
    state.AlignPos = option("AlignPos", kAlignLeftTop);
    state.DestroyCheck = option("DestroyCheck", 1);
    state.AdjustAfterFont = option("AdjustAfterFont", 1);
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

FileResult SettingsFile::load(const std::function<LogFont()>& systemFont,
                              TackletState& state) const {
    Profile profile;
    FileResult result = profile.load(path_);
    // Runs even when the load failed, so the state is filled in either way; the caller learns of
    // the failure from the result.
    loadSettings(profile, systemFont, state);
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
