// The program's options and memo font in "tacklet.ini", section "Tacklet".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/platform/log_font.h"
#include "core/store/profile.h"

namespace tacklet {

inline constexpr const char* kSettingsFileName = "tacklet.ini";
inline constexpr const char* kSettingsSection = "Tacklet";
inline constexpr const char* kNoFaceName = "<none>";

// The arrangement modes, as AlignPos holds them: the ids of their buttons in the settings dialog.
inline constexpr int kAlignLeftTop = 1013;
inline constexpr int kAlignRightTopLeftAligned = 1014;
inline constexpr int kAlignRightTopRightAligned = 1015;

// The largest memo font height the font dialog offers on a 96 dots-per-inch screen.
inline constexpr int kLargestFontHeightAt96Dpi = 133;

// What the settings file holds. The options keep the number read, whatever it is, so that a
// value the program does not know is written back as it was until the user changes it.
struct Settings {
    LogFont MemoFont;
    int AlignPos = kAlignLeftTop;
    int DestroyCheck = 1;
    int AdjustAfterFont = 1;

    // Only 1 switches an option on.
    bool confirmsDelete() const { return DestroyCheck == 1; }
    bool refitsAfterFont() const { return AdjustAfterFont == 1; }
};

// One key of the section, in the order the keys are written.
struct SettingKey {
    enum class Kind {
        FontHeight,  // MemoFont's height, held to +-the largest font height as it is read
        FontNumber,  // a signed field of MemoFont, held to [least, most] as it is read
        FontByte,    // a byte field of MemoFont, narrowed to its byte as it is read
        FaceName,    // MemoFont's face name
        Option,      // an option, taken as read
    };
    const char* name;
    Kind kind;
    // What an option is when its key is absent (or -1). A font key absent (or -1) gives the
    // whole system font instead.
    int whenAbsent;
    // The range of a font number.
    int least;
    int most;
    int (*get)(const Settings&);
    void (*set)(Settings&, int);
};

// Every key of section "Tacklet", in the order they are written.
const std::vector<SettingKey>& settingKeys();

// Fills `settings` from the profile through settingKeys(). The whole font falls back to
// `systemFont` when any of its five numbers is absent (or -1) or the face name is absent; the
// options default to 1013, 1, 1. The font's numbers are held to what a font can be, so that
// they are written back as they are used: the height to +-`largestFontHeight` pixels, the
// weight to 0..1000, the byte fields to their byte. The options are taken as read: an option
// other than 1 is off, and an unknown arrangement mode makes arranging leave the memos alone.
void loadSettings(const Profile& profile, const LogFont& systemFont, Settings& settings,
                  int largestFontHeight = kLargestFontHeightAt96Dpi);
// The same, asking for the system font only when it is needed: finding it means asking the
// font system, which takes a while.
void loadSettings(const Profile& profile, const std::function<LogFont()>& systemFont,
                  Settings& settings, int largestFontHeight = kLargestFontHeightAt96Dpi);

// Sets all nine keys, in their order.
void storeSettings(const Settings& settings, Profile& profile);

// The settings file: read once at start, written after every save of the memos.
class SettingsFile {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // A file that cannot be read (or a link to nothing) gives the defaults and a failure.
    FileResult load(const std::function<LogFont()>& systemFont, Settings& settings,
                    int largestFontHeight = kLargestFontHeightAt96Dpi) const;
    // Reads the file again first, so that what others wrote to it meanwhile stays; a file that
    // cannot be read is left as it is and the save fails.
    FileResult save(const Settings& settings) const;

  private:
    std::string path_;
};

}  // namespace tacklet
