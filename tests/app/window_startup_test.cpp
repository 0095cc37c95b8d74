// Start-up and exit of the window: the first story, a file on the command line, failures, and the
// counts file written once the window is gone.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include "app/dv_document.h"
#include "app/dv_edit_view.h"
#include "app/dv_frame.h"
#include "app/resources.h"
#include "engine/story.h"
#include "tests/app/window_test_support.h"

using yarnloom::test::AppUnderTest;

namespace {

// Records what the view held, and how many stories had run, when a frame was first shown.
class FirstShowProbe : public QObject {
 public:
  // Set by the first frame shown, so later Show events leave the recorded values alone.
  bool shown = false;
  // No run count can be -1, so a probe that saw no frame cannot be taken for one that saw zero
  // runs.
  int runsAtShow = -1;
  std::string textAtShow;

  // Installed on the application object, the filter sees the events of all its widgets, and the
  // cast picks out the frame. A filter runs before the receiver gets its event, so the values are
  // those from before the frame handles its own Show.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!shown && event->type() == QEvent::Show) {
      if (auto* frame = dynamic_cast<yarnloom::dv::FrameWindow*>(watched)) {
        shown = true;
        runsAtShow = yarnloom::test::Runs();
        textAtShow = frame->GetActiveView()->GetWindowTextBytes().bytes;
      }
    }
    // Returning true would swallow the event, and the widget would not learn that it is shown.
    return false;
  }
};

// allWidgets() also lists hidden widgets, so a frame that was closed but not yet deleted still
// counts as existing.
bool AnyFrameExists() {
  for (QWidget* widget : QApplication::allWidgets()) {
    if (dynamic_cast<yarnloom::dv::FrameWindow*>(widget) != nullptr) {
      return true;
    }
  }
  return false;
}

// Notes, when the exit processing begins, whether any frame still exists.
class ExitProbeApp : public yarnloom::CMyYarnloomApp {
 public:
  using CMyYarnloomApp::CMyYarnloomApp;
  // Both flags start as true, the value the tests do not want, so a check such as !frameAtExit
  // fails if ExitInstance was not called at all.
  bool frameAtExit = true;
  bool countsFileAtExit = true;
  QString countsFile;
  int ExitInstance() override {
    // Both looks are taken before the base class does its exit work. Moved below that call, they
    // would show the state after it.
    frameAtExit = AnyFrameExists();
    countsFileAtExit = QFile::exists(countsFile);
    return CMyYarnloomApp::ExitInstance();
  }
};

// Counts file rows "visits saves" for scenes 1 .. N-1.
QStringList CountsRows(const QString& path) {
  // A file that cannot be opened gives an empty list, which fails the callers' comparison with 6
  // rows.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QStringList rows = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
  // A file that ends with a line break leaves an empty last piece: "1 1\r\n0 1\r\n" splits into "1
  // 1", "0 1" and "". Dropping it makes size() the number of rows.
  if (!rows.isEmpty() && rows.last().isEmpty()) {
    rows.removeLast();
  }
  for (QString& row : rows) {
    // Trims the row and squeezes runs of blanks to one space, so padding does not matter: "  1
    // 1" compares as "1 1".
    row = row.simplified();
  }
  return rows;
}

}  // namespace

class WindowStartupTest : public QObject {
  Q_OBJECT

 private:
  // One environment serves all tests of this object, so its folders outlive a single test and must
  // be emptied between tests.
  yarnloom::test::WindowTestEnvironment environment_;

 private slots:
  // Qt Test calls init before each test function and again before each data row.
  void init() { environment_.Reset(); }

  void startsWithOneStoryBeforeTheWindowShows() {
    FirstShowProbe probe;
    // The filter must be in place before AppUnderTest is built, because that constructor starts
    // the application and shows the window.
    qApp->installEventFilter(&probe);
    AppUnderTest window;
    qApp->removeEventFilter(&probe);
    QVERIFY(window.started);
    QVERIFY(probe.shown);
    QCOMPARE(probe.runsAtShow, 1);
    // Without this check the next comparison would also pass on two empty strings.
    QVERIFY(!yarnloom::test::StoryBytes().empty());
    QCOMPARE(probe.textAtShow, yarnloom::test::StoryBytes());
    // Still one run, so showing the window did not start a second story.
    QCOMPARE(yarnloom::test::Runs(), 1);
    QCOMPARE(window.Frame()->windowTitle(), yarnloom::ProductTitle());
    QVERIFY(!window.Doc()->IsModified());
    QVERIFY(window.Doc()->GetPathName().isEmpty());
    // Nothing to save, so closing at once asks nothing.
    QVERIFY(window.Close());
    QCOMPARE(window.dialogs->log, QStringList());
  }

  void showsAFileNamedOnTheCommandLineWithoutAStory() {
    const QString path = environment_.Path(QStringLiteral("given.txt"));
    // The text mixes "\r\n" with a lone "\n". The comparison with the view is byte for byte, so
    // turning either line end into the other would fail the test.
    const std::string bytes = yarnloom::test::Cp932("開いた\r\nファイル\n");
    yarnloom::test::WriteBytes(path, bytes);
    AppUnderTest window({path});
    QVERIFY(window.started);
    QCOMPARE(window.Text(), bytes);
    QCOMPARE(yarnloom::test::Runs(), 0);
    QVERIFY(yarnloom::StoryView().empty());
    QCOMPARE(window.Frame()->windowTitle(), yarnloom::ProductTitle());
    // The document takes the file's name as its title, while the window title above stays the
    // product title.
    QCOMPARE(window.Doc()->GetTitle(), QStringLiteral("given.txt"));
    QVERIFY(!window.Doc()->IsModified());
    // "更新" then runs a story, from scene 1.
    window.Menu(QStringLiteral("更新"));
    QCOMPARE(yarnloom::test::Runs(), 1);
    QCOMPARE(window.Text(), yarnloom::test::StoryBytes());
  }

  // Builds the rows for the test below. viewWasMade tells how far the start got: a single bad path
  // fails after the view was made, two arguments fail before it.
  void failedStartWritesTheCountsWithNoWindowLeft_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("viewWasMade");
    QTest::newRow("missing file") << QStringList{QStringLiteral("/nonexistent/story.txt")} << true;
    // The root folder exists but cannot be read as a file, so this row fails in another way than
    // the missing path.
    QTest::newRow("a folder") << QStringList{QStringLiteral("/")} << true;
    QTest::newRow("two arguments")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")} << false;
  }
  void failedStartWritesTheCountsWithNoWindowLeft() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, viewWasMade);
    // The test keeps its own share of the dialogs, so it can read the log whatever the application
    // does with its share.
    auto dialogs = std::make_shared<yarnloom::test::ScriptedDialogs>();
    ExitProbeApp app(dialogs);
    app.countsFile = environment_.CountsFile();
    QVERIFY(!app.Start(arguments));
    QVERIFY(app.MainWindow() == nullptr);
    // Finish is called after a failed start too. It still runs the exit processing and reports the
    // failure as a non-zero code.
    QVERIFY(app.Finish() != 0);
    QVERIFY(!app.frameAtExit);
    QCOMPARE(yarnloom::test::Runs(), 0);
    if (viewWasMade) {
      // The file is reported by name, and the counts loaded with the view are saved.
      QCOMPARE(dialogs->log, QStringList{QStringLiteral("error")});
      QVERIFY2(dialogs->lastMessage.contains(arguments.front()), qPrintable(dialogs->lastMessage));
      // The test scenario has seven scenes and the file holds rows for scenes 1 to 6.
      QCOMPARE(CountsRows(environment_.CountsFile()).size(), 6);
    } else {
      // Nothing was loaded, so nothing may overwrite the counts.
      QVERIFY(!QFile::exists(environment_.CountsFile()));
    }
  }

  void exitWritesTheCountsAfterTheWindowIsGone() {
    auto dialogs = std::make_shared<yarnloom::test::ScriptedDialogs>();
    {
      // The inner scope destroys the application before the counts file is read.
      ExitProbeApp app(dialogs);
      app.countsFile = environment_.CountsFile();
      QVERIFY(app.Start({}));
      app.MainWindow()->GetActiveView()->setFocus();
      QVERIFY(app.MainWindow()->close());
      QCOMPARE(app.Finish(), 0);
      QVERIFY(!app.frameAtExit);
      // The file is missing when the exit processing begins and is read below, so it was written
      // during or after that processing.
      QVERIFY(!app.countsFileAtExit);
    }
    // Scene 1 ran once in this process; every stored scene has been saved once.
    const QStringList rows = CountsRows(environment_.CountsFile());
    QCOMPARE(rows.size(), 6);
    // Row index i belongs to scene i + 1. Scene 1 links straight to scene 7, so rows[5], scene 6,
    // has no visit but one save.
    QCOMPARE(rows[0], QStringLiteral("1 1"));
    QCOMPARE(rows[5], QStringLiteral("0 1"));
  }

  void runEndsItsLoopWhenTheWindowCloses() {
    auto dialogs = std::make_shared<yarnloom::test::ScriptedDialogs>();
    yarnloom::CMyYarnloomApp app(dialogs);
    // A zero timer fires from an event loop, so the close happens once Run is processing events.
    // Run blocks until then, which is why the close must be arranged before the call.
    QTimer::singleShot(0, [&app] { QVERIFY(app.MainWindow()->close()); });
    QCOMPARE(app.Run({}), 0);
    QVERIFY(app.MainWindow() == nullptr);
    QVERIFY(!AnyFrameExists());
    QCOMPARE(CountsRows(environment_.CountsFile()).size(), 6);
    QCOMPARE(dialogs->log, QStringList());
  }

  void recentFilesKeepTheLastFourOpened() {
    QStringList paths;
    // Five files for a list of four: recent0.txt has to drop out, and the rest stand newest first,
    // 4, 3, 2, 1.
    for (int i = 0; i < 5; ++i) {
      paths.append(environment_.Path(QStringLiteral("recent%1.txt").arg(i)));
      yarnloom::test::WriteBytes(paths.last(), "x");
    }
    {
      AppUnderTest window;
      for (const QString& path : paths) {
        // The answer is queued first because the key press opens the prompt, which takes its
        // answer at once.
        window.dialogs->openNames.push_back(path);
        window.Press(Qt::Key_O, Qt::ControlModifier);
      }
      QCOMPARE(window.app->RecentFiles(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    }
    // The list outlives the process, through the profile settings.
    AppUnderTest next;
    // This second application opened nothing itself, so its list can come only from what the first
    // one stored.
    QCOMPARE(next.app->RecentFiles(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
  }
};

QTEST_MAIN(WindowStartupTest)
#include "window_startup_test.moc"
