// Windows of their own that show a part of another window: an HTML frame's page is shown in a
// window kept over its place in the menu's window (browse/ViewSurface.h). To the user it is the
// menu's window, and what the menu takes on its window (a dropped file) it takes on such a part.
#pragma once

class QObject;
class QWidget;

namespace discmenu {

// Marks part (a top-level widget) as showing a part of whole's window.
void SetPartOf(QWidget& part, QWidget& whole);

// Whether a native window (a QWindow, as event filters see it) is whole's own or one of its parts.
bool IsWindowOf(const QObject* window, const QWidget& whole);

}  // namespace discmenu
