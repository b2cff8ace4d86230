/*
 * Decides from two optional workspace numbers and one flag.
 */
#include "core/platform/workspace.h"

namespace tacklet {

bool hiddenWithItsWorkspace(std::optional<std::uint32_t> windowWorkspace,
                            std::optional<std::uint32_t> shownWorkspace, bool markedHidden) {
    if (!windowWorkspace || *windowWorkspace == kEveryWorkspace) {
        return false;
    }
    // With the mark set, an unknown shown workspace gives false.
    return !markedHidden || (shownWorkspace && *windowWorkspace != *shownWorkspace);
}

}  // namespace tacklet
