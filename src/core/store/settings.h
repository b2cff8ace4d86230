// The program's options and memo font in "tacklet.ini", section "Tacklet".
#pragma once

#include <functional>
#include <string>

#include "core/store/profile.h"
#include "core/store/tacklet_state.h"

namespace tacklet {

inline constexpr const char* kSettingsFileName = "tacklet.ini";
inline constexpr const char* kSettingsSection = "Tacklet";
inline constexpr const char* kNoFaceName = "<none>";

// The largest memo font height the font dialog offers on a 96 dots-per-inch screen.
inline constexpr int kLargestFontHeightAt96Dpi = 133;

// Fills MemoFont and the options. The whole font falls back to `systemFont` when any of its
// five numbers is absent (or -1) or the face name is absent; options default to 1013, 1, 1.
// The font's numbers are then held to what a font can be, so that they are written back as
// they are used: the height to +-`largestFontHeight` pixels, the weight to 0..1000, the byte
// fields to their byte. The options are taken as read: an option other than 1 is off, and an
// unknown arrangement mode makes arranging leave the memos alone.
void loadSettings(const Profile& profile, const LogFont& systemFont, TackletState& state,
                  int largestFontHeight = kLargestFontHeightAt96Dpi);
// The same, asking for the system font only when it is needed: finding it means asking the
// font system, which takes a while.
void loadSettings(const Profile& profile, const std::function<LogFont()>& systemFont,
                  TackletState& state, int largestFontHeight = kLargestFontHeightAt96Dpi);

// Sets all nine keys, in their order.
void storeSettings(const TackletState& state, Profile& profile);

// The settings file: read once at start, written after every save of the memos.
class SettingsFile {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // A file that cannot be read (or a link to nothing) gives the defaults and a failure.
    FileResult load(const std::function<LogFont()>& systemFont, TackletState& state,
                    int largestFontHeight = kLargestFontHeightAt96Dpi) const;
    // Reads the file again first, so that what others wrote to it meanwhile stays; a file that
    // cannot be read is left as it is and the save fails.
    FileResult save(const TackletState& state) const;

  private:
    std::string path_;
};

}  // namespace tacklet
