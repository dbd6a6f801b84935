// A debug trace of what the menu does (commands dispatched, screens shown, hints shown), off
// unless QT_LOGGING_RULES="discmenu.trace.debug=true" asks for it. End-to-end tests wait on its
// lines instead of sleeping; it is no log for users and never holds more than the menu shows.
#pragma once

#include <QLoggingCategory>

namespace discmenu {
Q_DECLARE_LOGGING_CATEGORY(lcTrace)
}  // namespace discmenu
