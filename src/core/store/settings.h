// The program's options and memo font in "tacklet.ini", section "Tacklet".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/log_font.h"
#include "core/store/profile.h"

namespace tacklet {

inline constexpr const char* kSettingsFileName = "tacklet.ini";
inline constexpr const char* kSettingsSection = "Tacklet";
inline constexpr const char* kNoFaceName = "<none>";

// How Arrange lines the memos up: in columns from the top left, or from the top right with
// their left or their right edges aligned.
enum class ArrangeMode { LeftTop, RightTopLeftAligned, RightTopRightAligned };

// AlignPos as the settings file holds it: 1013, 1014 or 1015 for the three modes. Any other
// number read is kept as read, so that it is written back as it was; it arranges nothing.
class AlignPosition {
  public:
    constexpr AlignPosition() = default;
    constexpr AlignPosition(ArrangeMode mode) : number_(kFirst + static_cast<int>(mode)) {}
    static constexpr AlignPosition fromNumber(int number) {
        AlignPosition position;
        position.number_ = number;
        return position;
    }

    // As stored.
    constexpr int number() const { return number_; }
    // None for a number the program does not know.
    constexpr std::optional<ArrangeMode> mode() const {
        if (number_ < kFirst ||
            number_ > kFirst + static_cast<int>(ArrangeMode::RightTopRightAligned)) {
            return std::nullopt;
        }
        return static_cast<ArrangeMode>(number_ - kFirst);
    }
    friend constexpr bool operator==(AlignPosition, AlignPosition) = default;

  private:
    static constexpr int kFirst = 1013;
    int number_ = kFirst;
};

// The largest memo font height the font dialog offers on a 96 dots-per-inch screen.
inline constexpr int kLargestFontHeightAt96Dpi = 133;

// What the settings file holds. The options keep the number read, whatever it is, so that a
// value the program does not know is written back as it was until the user changes it.
struct Settings {
    LogFont MemoFont;
    AlignPosition AlignPos;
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
