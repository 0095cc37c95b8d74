// The window's files when the system fails or the file is no file at all: Open refuses FIFOs and
// devices at once, and every step of a Save or an Open made to fail in turn leaves the old file
// whole, the window's text as it was, and the user told why; so does a counts file that cannot be
// saved at exit.
#include <QDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/dv_document.h"
#include "app/dv_frame.h"
#include "fileio/system.h"
#include "tests/app/window_test_support.h"

using yarnloom::fileio::Step;
using yarnloom::test::AppUnderTest;

namespace {

// Sends this process's standard error to a file while alive; Text() reads what was written.
class StandardErrorCapture {
 public:
  // Redirects at the descriptor level, so text that reaches descriptor 2 by any route lands in the
  // file, whether through stdio, Qt's message handler or a plain write. The file is created or
  // emptied first, so an earlier run's text cannot satisfy a check.
  explicit StandardErrorCapture(const QString& path) : path_(path) {
    // Whatever stdio still holds belongs to the old target and has to leave before the descriptor
    // changes.
    std::fflush(stderr);
    // A duplicate keeps the original standard error open while descriptor 2 points elsewhere.
    // Restore() needs it to switch back.
    saved_ = ::dup(STDERR_FILENO);
    const int file = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  // Ends the redirection even when a failed QVERIFY or QCOMPARE returns from the test early; after
  // Text() it does nothing.
  ~StandardErrorCapture() { Restore(); }
  // The object owns the saved descriptor. A copy would restore and close the same number a second
  // time, perhaps after it had been reused.
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  // Ends the capture before reading, so that buffered text is in the file. What is written to
  // standard error after this call is no longer captured; a second call just reads the file again.
  std::string Text() {
    Restore();
    return yarnloom::test::ReadBytes(path_);
  }

 private:
  // Puts the original standard error back once. Both Text() and the destructor call it, and saved_
  // tells whether there is still something to undo.
  void Restore() {
    if (saved_ >= 0) {
      // This flush must come before dup2, or the tail of the captured text would go to the real
      // standard error and be lacking from the file.
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
  }

  QString path_;
  // The duplicate of the original standard error, or -1 when there is nothing to restore.
  int saved_ = -1;
};

}  // namespace

class WindowFaultsTest : public QObject {
  Q_OBJECT

 private:
  yarnloom::test::WindowTestEnvironment environment_;

 private slots:
  // QtTest calls this before each test function and again before each data row, so no row sees
  // files left by the one before.
  void init() { environment_.Reset(); }

  void openRefusesWhatCouldBlockOrNeverEnd_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // A relative path is created as a FIFO in the scratch folder by the test; an absolute one, as
    // in the next row, is used as it stands.
    QTest::newRow("a FIFO nobody writes to")
        << QStringLiteral("fifo") << QStringLiteral("(a FIFO)");
    QTest::newRow("a device that never ends")
        << QStringLiteral("/dev/zero") << QStringLiteral("(a character device)");
  }
  void openRefusesWhatCouldBlockOrNeverEnd() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    if (!path.startsWith(QLatin1Char('/'))) {
      path = environment_.Path(path);
      // A plain blocking open of a FIFO for reading waits until a writer comes. None ever does
      // here, so a window that tried it would hang the test rather than fail it.
      QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    }
    AppUnderTest window;
    // Taken before the command, as the text that the refused Open must leave untouched.
    const std::string text = window.Text();
    window.dialogs->openNames.push_back(path);

    window.Press(Qt::Key_O, Qt::ControlModifier);

    // The exact list matters: the file name is asked for once, then one error follows, with no
    // other prompt between.
    QCOMPARE(window.dialogs->log, (QStringList{QStringLiteral("open"), QStringLiteral("error")}));
    QVERIFY2(window.dialogs->lastMessage.contains(QDir::toNativeSeparators(path)) &&
                 window.dialogs->lastMessage.contains(reason),
             qPrintable(window.dialogs->lastMessage));
    QCOMPARE(window.Text(), text);
  }

  void saveFailingAtAnyStepLeavesTheOldFileAndSaysWhy_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<qint64>("bytesFirst");
    QTest::addColumn<int>("error");
    QTest::newRow("create") << int(Step::kOpenWrite) << qint64{0} << EACCES;
    QTest::newRow("write") << int(Step::kWrite) << qint64{0} << ENOSPC;
    // The edited text is 12 bytes in CP932: 8 from the old file (three two-byte characters, CR and
    // LF) and 4 from the two typed characters. A failure after 3 bytes therefore falls inside it.
    QTest::newRow("write, part-way") << int(Step::kWrite) << qint64{3} << ENOSPC;
    QTest::newRow("flush") << int(Step::kSyncFile) << qint64{0} << EIO;
    QTest::newRow("rename") << int(Step::kRename) << qint64{0} << EXDEV;
    // The one row in which the new file is already in place when the step fails, so its expected
    // outcome differs from the others.
    QTest::newRow("folder's flush, after the rename") << int(Step::kSyncFolder) << qint64{0} << EIO;
  }
  void saveFailingAtAnyStepLeavesTheOldFileAndSaysWhy() {
    QFETCH(int, step);
    QFETCH(qint64, bytesFirst);
    QFETCH(int, error);
    const QString path = environment_.Path(QStringLiteral("story.txt"));
    const std::string old = yarnloom::test::Cp932("元の文\r\n");
    yarnloom::test::WriteBytes(path, old);
    AppUnderTest window({path});
    window.Type(QStringLiteral("加筆"));
    // Text() gives the bytes a save should produce, so it can be compared directly with the file's
    // content further down.
    const std::string edited = window.Text();

    yarnloom::fileio::InjectFault(
        yarnloom::fileio::Fault{static_cast<Step>(step), error, bytesFirst});
    window.Press(Qt::Key_S, Qt::ControlModifier);
    // Cleared before the first check, because a failing QCOMPARE returns at once and would leave
    // the fault armed for the next row.
    yarnloom::fileio::InjectFault(std::nullopt);

    QCOMPARE(window.dialogs->log, QStringList{QStringLiteral("error")});
    const QString& message = window.dialogs->lastMessage;
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)) &&
                 message.contains(QString::fromLocal8Bit(std::strerror(error))),
             qPrintable(message));
    // Up to and including the rename, a failure means the old bytes stay and the document is still
    // modified. If the folder's flush fails, the path already holds the edited bytes, so the
    // document counts as saved although the user sees an error.
    const bool renamed = static_cast<Step>(step) == Step::kSyncFolder;
    QCOMPARE(yarnloom::test::ReadBytes(path), renamed ? edited : old);
    QCOMPARE(window.Doc()->IsModified(), !renamed);
    // A save that fails must also remove its temporary file, including one that was part-written.
    QCOMPARE(QDir(environment_.Path(QString())).entryList({QStringLiteral("*.tmp")}),
             QStringList());
    // With the fault gone the same command saves.
    window.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(yarnloom::test::ReadBytes(path), edited);
  }

  void openFailingPartWayKeepsTheWindowsText_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<qint64>("bytesFirst");
    QTest::newRow("open") << int(Step::kOpenRead) << qint64{0};
    QTest::newRow("first read") << int(Step::kRead) << qint64{0};
    // The file below has 100000 bytes, so a failure after 70000 comes when much of it has been
    // read. None of that may show in the window.
    QTest::newRow("part-way") << int(Step::kRead) << qint64{70000};
  }
  void openFailingPartWayKeepsTheWindowsText() {
    QFETCH(int, step);
    QFETCH(qint64, bytesFirst);
    const QString path = environment_.Path(QStringLiteral("long.txt"));
    yarnloom::test::WriteBytes(path, std::string(100000, 'x'));
    AppUnderTest window;
    const std::string text = window.Text();
    window.dialogs->openNames.push_back(path);

    yarnloom::fileio::InjectFault(
        yarnloom::fileio::Fault{static_cast<Step>(step), EIO, bytesFirst});
    window.Press(Qt::Key_O, Qt::ControlModifier);
    yarnloom::fileio::InjectFault(std::nullopt);

    QCOMPARE(window.dialogs->log, (QStringList{QStringLiteral("open"), QStringLiteral("error")}));
    QVERIFY2(window.dialogs->lastMessage.contains(QString::fromLocal8Bit(std::strerror(EIO))),
             qPrintable(window.dialogs->lastMessage));
    QCOMPARE(window.Text(), text);
    // The document must not take the name of a file it failed to read, or the next Ctrl+S would
    // write the window's text over that file.
    QVERIFY(window.Doc()->GetPathName().isEmpty());
  }

  // The failed save at exit is told twice: in a message box, and as one line on standard error
  // (the same text), so that it reaches the session's log too. The invalid file's warning at
  // start-up goes to standard error as well.
  void countsThatCannotBeSavedAtExitAreReported() {
    // This text is not a valid counts file, which brings on the start-up warning. It also serves
    // as the old content that the failed save must preserve.
    yarnloom::test::WriteBytes(environment_.CountsFile(), "kept\r\n");
    {
      // Declared before the window, since the warning is written while the window starts.
      StandardErrorCapture startUp(environment_.Path(QStringLiteral("start.err")));
      AppUnderTest window;
      QVERIFY(window.Close());
      const std::string started = startUp.Text();
      QVERIFY2(started.find("yarnloom: the counts file ") != std::string::npos &&
                   started.find("; counts start at zero\n") != std::string::npos,
               started.c_str());

      // startUp.Text() has already put the real standard error back, so this second capture saves
      // that one and not the first capture's file.
      StandardErrorCapture exit(environment_.Path(QStringLiteral("exit.err")));
      // Armed after start-up and closing, so that it meets the save made by Finish().
      yarnloom::fileio::InjectFault(yarnloom::fileio::Fault{Step::kRename, EIO, 0});
      window.Finish();
      yarnloom::fileio::InjectFault(std::nullopt);
      QCOMPARE(window.dialogs->log, QStringList{QStringLiteral("error")});
      const QString& message = window.dialogs->lastMessage;
      QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EIO))), qPrintable(message));
      // The expected line is built from the message box's own text, which ties the two reports
      // together: the wording may change, but they may not differ.
      const std::string line = "yarnloom: " + message.toStdString() + "\n";
      const std::string logged = exit.Text();
      QVERIFY2(logged.find(line) != std::string::npos, logged.c_str());
    }
    // Read after the window is destroyed, so a late write during destruction would be noticed too.
    QCOMPARE(yarnloom::test::ReadBytes(environment_.CountsFile()), std::string("kept\r\n"));
  }
};

QTEST_MAIN(WindowFaultsTest)
#include "window_faults_test.moc"
