// Window start-up: the time from entering main to the first paint of the window with its first
// story, as the real program starts (built-in scenario, counts file in the working directory).
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include "app/yarnloom_app.h"
#include "engine/builtin_scenario.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the first paint of any widget and then ends the event loop.
class FirstPaintWatcher : public QObject {
 public:
  explicit FirstPaintWatcher(Clock::time_point start) : start_(start) {}

  double Milliseconds() const { return milliseconds_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && milliseconds_ < 0) {
      milliseconds_ = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Clock::time_point start_;
  double milliseconds_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point start = Clock::now();
  QApplication qtApplication(argc, argv);
  yarnloom::ActivateBuiltInScenario();
  yarnloom::CMyYarnloomApp application;
  FirstPaintWatcher watcher(start);
  qtApplication.installEventFilter(&watcher);
  const int status = application.Run({});
  if (watcher.Milliseconds() < 0) {
    std::fprintf(stderr, "the window was never painted\n");
    return 1;
  }
  std::printf("first story painted after %.1f ms\n", watcher.Milliseconds());
  return status;
}
