#include "ui/platform/logging.h"

namespace tacklet {

// Warnings and worse only, until the rules ask for more.
Q_LOGGING_CATEGORY(placementLog, "tacklet.placement", QtWarningMsg)
Q_LOGGING_CATEGORY(followLog, "tacklet.follow", QtWarningMsg)
Q_LOGGING_CATEGORY(saveLog, "tacklet.save", QtWarningMsg)

}  // namespace tacklet
