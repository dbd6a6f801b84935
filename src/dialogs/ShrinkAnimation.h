// The main window's closing animation: the window's frame, drawn as an outline, shrinks to a
// point (the middle of the screen) and vanishes. It stands in for the system's animated caption
// rectangles, which this platform does not have.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace discmenu {

// Shows a frameless outline window over everything (it takes no input: clicks go through to what
// lies below), shrinks it from `from` to `to` over the duration in screen coordinates, and
// returns once it is gone. Pointer and key input wait until then (a local event loop that
// excludes user input). A duration of 0 or less shows nothing.
void AnimateWindowShrink(const QRect& from, const QPoint& to, int durationMs = 200);

// Width of the outline's frame, in pixels.
inline constexpr int kShrinkOutlineWidth = 2;

// Test seams for the animation's time: the clock gives the milliseconds since the animation
// began (empty: real time), and the observer sees the outline window after each frame has been
// placed. Frames still come at the animation's frame rate.
using ShrinkClock = std::function<qint64()>;
using ShrinkFrameObserver = std::function<void(const QWidget& outline)>;
void SetShrinkClock(ShrinkClock clock);
void SetShrinkFrameObserver(ShrinkFrameObserver observer);

}  // namespace discmenu
