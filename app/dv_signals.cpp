// Signal handlers that hand the signal to the event loop through a socket pair.
#include "app/dv_signals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

namespace yarnloom::dv {
namespace {

// The socket pair: the handler writes to [0], the notifier reads [1]. -1 when none is installed.
int socketPair[2] = {-1, -1};

extern "C" void WriteSignalNumber(int signal) {
  const int savedErrno = errno;  // the interrupted code may be about to read errno
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(socketPair[0], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
  assert(socketPair[0] < 0 && "one TerminationSignals at a time");
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, socketPair) != 0) {
    socketPair[0] = socketPair[1] = -1;
    return;  // no way to hear signals: they keep their default effect
  }
  notifier_ = std::make_unique<QSocketNotifier>(socketPair[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Deliver(); });
  for (size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[i], &action, &previous_[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  if (socketPair[0] < 0) {
    return;
  }
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &previous_[i], nullptr);
  }
  notifier_.reset();
  ::close(socketPair[0]);
  ::close(socketPair[1]);
  socketPair[0] = socketPair[1] = -1;
}

void TerminationSignals::Deliver() {
  unsigned char byte = 0;
  while (::read(socketPair[1], &byte, 1) == 1) {
    onSignal_(byte);
  }
}

}  // namespace yarnloom::dv
