// Any bytes as a settings file: reading never crashes, the settings come out of it, and
// writing them gives a file that reads back the same, the settings and every other value, and
// that writing the same settings again leaves as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/store/profile.h"
#include "core/store/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tacklet::Profile profile;
    profile.loadText(bytes);
    tacklet::Settings settings;
    tacklet::loadSettings(profile, tacklet::LogFont{}, settings);
    tacklet::storeSettings(settings, profile);
    const std::string written = profile.text();

    tacklet::Profile again;
    again.loadText(written);
    tacklet::Settings reread;
    tacklet::loadSettings(again, tacklet::LogFont{}, reread);
    if (!(reread.MemoFont == settings.MemoFont) || reread.AlignPos != settings.AlignPos ||
        reread.DestroyCheck != settings.DestroyCheck ||
        reread.AdjustAfterFont != settings.AdjustAfterFont) {
        std::abort();
    }
    if (again.entries() != profile.entries()) {
        std::abort();
    }
    tacklet::storeSettings(reread, again);
    if (again.text() != written) {
        std::abort();
    }
    return 0;
}
