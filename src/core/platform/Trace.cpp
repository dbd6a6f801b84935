/*
 * Defines the trace category; it shows only warnings and worse unless enabled.
 */
#include "core/platform/Trace.h"

namespace discmenu {
Q_LOGGING_CATEGORY(lcTrace, "discmenu.trace", QtWarningMsg)
}  // namespace discmenu
