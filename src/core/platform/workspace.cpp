#include "core/platform/workspace.h"

namespace tacklet {

bool hiddenWithItsWorkspace(std::optional<std::uint32_t> windowWorkspace,
                            std::optional<std::uint32_t> shownWorkspace) {
    return windowWorkspace && shownWorkspace && *windowWorkspace != kEveryWorkspace &&
           *windowWorkspace != *shownWorkspace;
}

}  // namespace tacklet
