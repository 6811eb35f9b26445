// What a process ended by SIGINT, SIGTERM or SIGHUP removes on its way out: the part-written files
// it holds and its private folders. The handler may only touch lock-free atomics and make system
// calls, so the paths are watched as plain pointers that must stay valid while watched.
#pragma once

namespace vm::platform {

// From now on those signals remove every watched file and folder, then end the process by the
// same signal, as the one who sent it expects.
void CleanUpOnSignals();

// While one of these lives, those signals are held back: the work in hand learns of one through
// SignalHeldBack() and winds down cleanly (a job going to a print queue is cancelled there, not
// left half-sent); when the last one ends, a held-back signal cleans up and ends the process.
class HoldBackSignals {
 public:
  HoldBackSignals();
  ~HoldBackSignals();
  HoldBackSignals(const HoldBackSignals&) = delete;
  HoldBackSignals& operator=(const HoldBackSignals&) = delete;
};
bool SignalHeldBack();

// A few files and folders are watched at once; any beyond those go unwatched.
void WatchFile(const char* path);
void UnwatchFile(const char* path);
void WatchFolder(const char* path);
void UnwatchFolder(const char* path);

// Removes the folder and everything in it, a few levels deep, never following a link (a link is
// removed, not what it points at). Safe in a signal handler. True when the folder is gone.
bool RemoveFolderTree(const char* path);

}  // namespace vm::platform
