// Orderly ends of a long run of stories: Ctrl+C, a kill and a reader that went away.
#pragma once

namespace yarnloom::cli {

// While alive, SIGINT and SIGTERM only note that a stop was asked for (a second one of them ends
// the process at once, as before), and SIGPIPE only notes that the output was closed (the write
// then fails with EPIPE instead of killing the process). The run checks after each story, so the
// story being written is finished and the counts are saved before the process ends.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked for a stop (SIGINT or SIGTERM), or 0.
  static int StopRequested();
  // True once a write met a closed pipe.
  static bool OutputClosed();
};

}  // namespace yarnloom::cli
