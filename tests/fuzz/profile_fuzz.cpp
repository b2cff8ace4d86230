// Any bytes as a settings file: reading never crashes, the settings come out of it, and
// writing them gives a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/profile.h"
#include "store/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tacklet::Profile profile;
    profile.loadText(bytes);
    tacklet::TackletState state;
    tacklet::loadSettings(profile, tacklet::LogFont{}, state);
    tacklet::storeSettings(state, profile);

    tacklet::Profile again;
    again.loadText(profile.text());
    tacklet::TackletState reread;
    tacklet::loadSettings(again, tacklet::LogFont{}, reread);
    if (!(reread.MemoFont == state.MemoFont) || reread.AlignPos != state.AlignPos ||
        reread.DestroyCheck != state.DestroyCheck ||
        reread.AdjustAfterFont != state.AdjustAfterFont) {
        std::abort();
    }
    return 0;
}
