// Termination requests from outside (SIGTERM from a session ending or `kill`, SIGINT from the
// terminal, SIGHUP when the terminal goes away) end the program as its own "exit" does: the
// application's event loop quits, so the main window is destroyed normally and its shut-down
// (stopping the music, writing the stored switch states) runs. Without this the default action
// of these signals ends the process on the spot and the shut-down never happens.
#pragma once

namespace discmenu {

// Call once, after the application object exists. The handler only writes a byte to a pipe (all
// that is safe in a signal handler); a socket notifier on the GUI thread reads it and quits the
// application. A signal that was ignored when the program started (SIGHUP under nohup) stays
// ignored. True when the handlers are in place.
bool InstallTerminationSignalHandlers();

// A termination signal has been handled. One handled before the main event loop runs (during
// start-up, while the window waits for its first paint) quits nothing — the main loop has not
// begun — so the program entry asks this before it starts the loop.
bool TerminationSignalReceived();

}  // namespace discmenu
