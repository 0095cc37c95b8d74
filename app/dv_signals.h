// The signals that ask a desktop program to end (SIGTERM at logout or from `kill`, SIGINT from a
// terminal's Ctrl+C, SIGHUP when the terminal goes away), delivered on the Qt event loop.
#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <memory>

#include <signal.h>

class QSocketNotifier;

namespace yarnloom::dv {

// While alive, each of those signals calls onSignal(signal) from the event loop. A signal handler
// may do almost nothing, so the handler only writes the signal's number into a socket pair that a
// QSocketNotifier watches. The destructor puts the previous handlers back. One at a time.
class TerminationSignals : public QObject {
 public:
  explicit TerminationSignals(std::function<void(int)> onSignal);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  static constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

 private:
  void Deliver();

  std::function<void(int)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace yarnloom::dv
