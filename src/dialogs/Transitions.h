// The opening transitions of the main window and the message dialog: a prepared picture is
// revealed on a window with one of a few effects. The renderer is the program's own; it keeps the
// load / prepare / draw / free steps of an outside imaging library so that callers keep their
// fall-backs (a plain draw of the same picture) for every step that fails.
//
// Callers' duties:
// - When LoadImagingLibrary() returns false, the caller switches Settings.Animation off in
//   memory and disables the settings dialog's animation check box; this module knows neither.
// - DrawTransition() runs a local event loop that repaints only the transition. It must be called
//   outside the window's paint handler (from a zero-delay timer posted by the first paint, or
//   right after showing the window): called from inside a paint event it refuses (returns false)
//   so that the caller's plain draw runs instead of a nested repaint.
// - After DrawTransition() returns, the window shows its own painting again: the overlay that drew
//   the transition is gone, so the caller must paint the same picture itself (it always does:
//   the picture is its own snapshot).
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <functional>

class QWidget;

namespace discmenu {

// Effect numbers the callers pass: 2, 5 and 9 for the main window, 12 and 13 for the message
// dialog. Any other number gets the fade.
enum class TransitionEffect {
  Blinds,     // 2: horizontal strips, each revealed from its top edge downward
  WipeRight,  // 5: a wipe from the left edge to the right
  CentreBox,  // 9: a box growing from the centre
  Fade,       // 12 (and unknown numbers): the whole picture fading in from black
  WipeDown,   // 13: a wipe from the top edge to the bottom
};

TransitionEffect TransitionEffectFromNumber(int effect);

// What of a picture of the given size is visible at progress t (0 = start, 1 = done). Empty at
// t <= 0, the whole picture at t >= 1, and never shrinking as t grows.
QRegion RevealedRegion(int effect, QSize size, double t);
// How opaque the revealed part is drawn at progress t: t for the fade, 1 for the others.
double RevealOpacity(int effect, double t);

// How long a transition takes, whatever its effect.
inline constexpr int kTransitionMilliseconds = 950;

// Loads the renderer once per run: true when it is (or already was) loaded. A failed load is
// tried once more before giving up; a later call tries again.
bool LoadImagingLibrary();
// Frees the prepared picture and unloads the renderer (done when the main window is destroyed).
void UnloadImagingLibrary();
bool ImagingLibraryLoaded();

// What becomes of a picture prepared before: the dialog frees it first, the main window does not.
enum class PreviousPicture { Keep, FreeFirst };

// Keeps a copy of the picture as TransitionImage for the next transition, freeing a valid
// previous picture first when asked. Does nothing when the renderer is not loaded or the picture
// is null; errors are ignored.
void PrepareTransition(const QImage& picture, PreviousPicture previous);

// Reveals TransitionImage on the window with the given effect and returns when the picture is
// complete (about kTransitionMilliseconds); pointer and key input wait until then. The mode
// value (3 main window, 0 dialog) does not change the look. False, with nothing drawn, when the
// renderer is not loaded, no picture is prepared, the window is missing or hidden, the call
// comes from inside a paint event or another transition is running, or the renderer is made to
// fail; false too when the window goes away meanwhile.
bool DrawTransition(QWidget* window, int effect, int mode);

void FreeTransitionImage();
bool TransitionImageValid();
// The prepared picture (a null image when none); shared by the main window and the dialog.
QImage TransitionImage();

// Test seam for the renderer's failures. Environment (the default) follows the environment
// variable DISCMENU_TRANSITIONS: "missing" makes every load fail, "fail" lets it load but makes
// every DrawTransition fail. The other values force a behaviour regardless of the environment.
enum class TransitionFailureMode { Environment, None, Missing, Fail };
void SetTransitionFailureMode(TransitionFailureMode mode);

// Test seams for the transition's time: the clock gives the milliseconds since the transition
// began (empty: real time), and the observer sees each frame's progress (0..1) once the frame has
// been set. Frames still come at the renderer's frame rate.
using TransitionClock = std::function<qint64()>;
using TransitionFrameObserver = std::function<void(double progress)>;
void SetTransitionClock(TransitionClock clock);
void SetTransitionFrameObserver(TransitionFrameObserver observer);

// How many attempts to load the renderer this run has made (each call of LoadImagingLibrary that
// finds it not loaded makes one or two).
int ImagingLibraryLoadAttempts();

}  // namespace discmenu
