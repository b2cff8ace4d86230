/*
 * Reads only the chain's length and its last entry.
 */
#include "core/platform/tray_sight.h"

namespace tacklet {

bool trayCanBeSeen(const TrayWindowChain& chain) {
    if (chain.empty()) {
        return false;
    }
    return chain.size() == 1 || chain.back();
}

}  // namespace tacklet
