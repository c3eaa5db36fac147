#pragma once
// The watch that tells an open file's handle whether anybody else has opened the file since
// it did, so that the handle may serve reads from a cache of its own while the answer is no.
// TFile owns one per open file on a POSIX host; nothing else uses it.
//
// The answer is the host's, never a guess: the watch holds a lease on the file, so that any
// other opening (from this process or another) waits inside the host until the watch lets it
// in. An opening that has returned has been seen. The host signals the watch when an opening
// begins to wait, and the watch then lets it in at once; should that signal not reach it
// (a thread blocking it, another handler in its place), the next look asks the host itself,
// and the opener waits until then. Only file systems where this machine's kernel sees every
// opening get a watch: on a network or FUSE file system an opening on another machine waits
// for nobody.
//
// Thread rules: Start, OpenedSince, Hold, Release and Stop are called by one thread at a time
// (the file's user); the host's signal may come on any thread, at any moment, and touches only
// an atomic word per watched descriptor.

#include <cstdint>

namespace platform {

class TOpenWatch final {
 public:
  TOpenWatch() = default;
  ~TOpenWatch() { Stop(); }
  TOpenWatch(TOpenWatch&& other) noexcept;
  TOpenWatch& operator=(TOpenWatch&& other) noexcept;
  TOpenWatch(const TOpenWatch&) = delete;
  TOpenWatch& operator=(const TOpenWatch&) = delete;

  // Starts watching the open descriptor `fd` (not owned; it must stay open until Stop). False,
  // and no watch, when the host cannot promise to show every later opening: a file system
  // whose openings this kernel may not see, another opener already there, a file the host
  // grants no lease on, a program that handles the watch's signal itself.
  bool Start(int fd);
  // True once the file was opened by anybody else after Start, or when the watch can no longer
  // tell; then for good. No system call unless the host signalled an opening, or the last
  // question to the host is older than a tenth of a second.
  bool OpenedSince();
  // As !OpenedSince(), and when true, an opening that begins from now on waits until Release:
  // what the caller reads meanwhile is one snapshot of a file nobody else can write.
  bool Hold();
  // Ends a Hold; an opening that waited is let in now.
  void Release();
  // Ends the watch (lets any waiting opener in); nothing when there is none.
  void Stop() noexcept;

 private:
  // Asks the host whether the lease is still whole; true (and the watch ended) when an
  // opener was let in or may be let in now.
  bool AskHost();

  int fd_ = -1;  // the watched descriptor, or -1: no watch
  std::int64_t asked_at_ms_ = 0;  // coarse monotonic time of the last question to the host
};

}  // namespace platform
