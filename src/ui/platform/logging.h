// The program's diagnostics, one category per concern, so that a report of a misplaced memo or
// of a surprise while following the data file can carry a trace. Every category is off unless
// QT_LOGGING_RULES turns it on ("tacklet.placement.debug=true"); none is ever shown to a user
// otherwise.
#pragma once

#include <QLoggingCategory>

namespace tacklet {

// Where a memo is asked to be, what the window system did with it and what its record keeps.
Q_DECLARE_LOGGING_CATEGORY(placementLog)
// What the data-file follower saw and decided.
Q_DECLARE_LOGGING_CATEGORY(followLog)
// What a save wrote, and why.
Q_DECLARE_LOGGING_CATEGORY(saveLog)

}  // namespace tacklet
