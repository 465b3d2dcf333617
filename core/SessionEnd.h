#pragma once

// The session ending under the program: a logout or a shutdown (SIGTERM), a terminal closed
// (SIGHUP), Ctrl+C (SIGINT), the X server or the Wayland compositor gone. Each is a way of leaving
// the herd, as Exit is but without questions (no one is there to answer them): work under way is
// rolled back, the herd closed, its lock file and the single-instance lock removed. Text typed in a
// window and not saved is not kept, as after a crash.

// Installed once, right after the application object is made and before a herd opens: the signals
// above, the display's end (exit() from the X connection, a warning before _exit() from the Wayland
// one) and the end of the process by exit() all run EndRun.
void WatchSessionEnd();

// True once the session is ending: long work stops at its next step, and no box is shown.
bool SessionEnding();

// The clean-up of the program's end, once (later calls do nothing): the herd's open work rolled
// back, its connection closed while Qt's SQL driver is still there, the program-wide state let go,
// then every lock file this process holds removed. On a thread other than the main one only the
// lock files go. main() calls it after its event loop too.
void EndRun();

// For a session signal once the clean-up has run: the signal again, with the system's own handling,
// so that the process ends as the signal ends it.
[[noreturn]] void ReraiseSessionSignal(int signalNumber);
