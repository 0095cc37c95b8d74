// Signal handlers that only set flags; the run of stories reads them between stories.
#include "cli/stop_signals.h"

#include <signal.h>

#include <array>

namespace yarnloom::cli {
namespace {

volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t outputClosed = 0;

constexpr std::array kHandled = {SIGINT, SIGTERM, SIGPIPE};
std::array<struct sigaction, kHandled.size()> previous{};

extern "C" void NoteStop(int signal) {
  stopSignal = signal;
}

extern "C" void NoteClosedOutput(int /*signal*/) {
  outputClosed = 1;
}

}  // namespace

StopSignals::StopSignals() {
  stopSignal = 0;
  outputClosed = 0;
  for (size_t i = 0; i < kHandled.size(); ++i) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (kHandled[i] == SIGPIPE) {
      action.sa_handler = NoteClosedOutput;
      action.sa_flags = SA_RESTART;
    } else {
      // The handler is reset once it ran: a second Ctrl+C ends the process at once.
      action.sa_handler = NoteStop;
      action.sa_flags = SA_RESTART | SA_RESETHAND;
    }
    sigaction(kHandled[i], &action, &previous[i]);
  }
}

StopSignals::~StopSignals() {
  for (size_t i = 0; i < kHandled.size(); ++i) {
    sigaction(kHandled[i], &previous[i], nullptr);
  }
}

int StopSignals::StopRequested() {
  return stopSignal;
}

bool StopSignals::OutputClosed() {
  return outputClosed != 0;
}

}  // namespace yarnloom::cli
