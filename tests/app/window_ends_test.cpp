// The window's orderly ends: SIGTERM, SIGINT and SIGHUP close it as the exit command does without
// asking, with the counts saved; the session manager's save request is answered as an editor
// should, so the user's unsaved text is never silently lost.
#include <QDir>
#include <QProcess>
#include <QtTest>

#include <signal.h>

#include <csignal>

#include "app/dv_document.h"
#include "app/dv_frame.h"
#include "tests/app/window_test_support.h"

using yarnloom::test::AppUnderTest;
using yarnloom::test::Runs;

namespace {

// The session manager's side, scripted.
class ScriptedSession final : public yarnloom::dv::SessionRequest {
 public:
  explicit ScriptedSession(bool allowsInteraction) : allowsInteraction_(allowsInteraction) {}
  bool AllowsInteraction() override {
    asked = true;
    return allowsInteraction_;
  }
  void Cancel() override { cancelled = true; }
  void Release() override { released = true; }

  bool asked = false;
  bool cancelled = false;
  bool released = false;

 private:
  bool allowsInteraction_;
};

// True when /proc says the process catches SIGTERM, SIGINT and SIGHUP.
bool CatchesEveryEndingSignal(qint64 process) {
  QFile status(QStringLiteral("/proc/%1/status").arg(process));
  if (!status.open(QIODevice::ReadOnly)) {
    return false;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigCgt:")) {
      bool ok = false;
      const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
      const auto bit = [](int signal) { return qulonglong{1} << (signal - 1); };
      return ok && (caught & (bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP))) ==
                       (bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP));
    }
  }
  return false;
}

QString DataFolder(const yarnloom::test::WindowTestEnvironment& environment) {
  return environment.Path(QStringLiteral("data"));
}

}  // namespace

class WindowEndsTest : public QObject {
  Q_OBJECT

 private:
  yarnloom::test::WindowTestEnvironment environment_;

 private slots:
  void init() {
    environment_.Reset();
    // Recovery files go to the application's data folder: keep it in the scratch folder.
    qputenv("XDG_DATA_HOME", DataFolder(environment_).toUtf8());
  }

  void signalsCloseWithoutAskingAndSaveTheCounts_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
  }
  void signalsCloseWithoutAskingAndSaveTheCounts() {
    QFETCH(int, signal);
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    AppUnderTest window;
    QVERIFY(window.started);
    window.Menu(QStringLiteral("更新"));
    window.Type(QStringLiteral("未保存の加筆"));
    QVERIFY(window.Doc()->IsModified());
    const int runs = Runs();

    QCOMPARE(std::raise(signal), 0);  // handled: the test process goes on
    QTRY_VERIFY(!window.Frame()->isVisible());
    QCOMPARE(window.app->ExitSignal(), signal);
    QCOMPARE(window.dialogs->log, QStringList());  // nobody was asked anything
    window.Finish();

    const std::string counts = yarnloom::test::ReadBytes(environment_.CountsFile());
    QVERIFY(!counts.empty());
    QCOMPARE(counts.substr(0, 26), std::string("           2           1\r\n"));
    QCOMPARE(runs, 2);
    // Once the application is gone the signal is handled as before it started.
    struct sigaction after {};
    sigaction(signal, nullptr, &after);
    QVERIFY(after.sa_handler == before.sa_handler);
  }

  // The program as a desktop runs it: once its handlers are in place, the signal ends it with the
  // counts saved and exit status 128 + the signal.
  void theProgramSavesItsCountsAndExitsWithTheSignalsStatus_data() {
    signalsCloseWithoutAskingAndSaveTheCounts_data();
  }
  void theProgramSavesItsCountsAndExitsWithTheSignalsStatus() {
    QFETCH(int, signal);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       environment_.Path(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(environment_.Path(QString()));
    program.start(QStringLiteral(YARNLOOM_WINDOW), {});
    QVERIFY(program.waitForStarted());
    // Ready once the kernel lists the signals among those the process catches.
    QTRY_VERIFY_WITH_TIMEOUT(CatchesEveryEndingSignal(program.processId()), 60000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signal);
    const std::string counts = yarnloom::test::ReadBytes(environment_.CountsFile());
    QVERIFY2(counts.size() > 26, counts.c_str());
    QCOMPARE(counts.substr(12, 14), std::string("           1\r\n"));  // one save
  }

  void sessionSaveRequestAsksOrKeepsTheText_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<int>("choice");  // Dialogs::SaveChoice, when asked
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("recovered");
    using Choice = yarnloom::dv::Dialogs::SaveChoice;
    QTest::newRow("nothing changed") << false << true << 0 << false << false << false;
    QTest::newRow("asked, saved") << true << true << int(Choice::kSave) << false << true << false;
    QTest::newRow("asked, discarded")
        << true << true << int(Choice::kDiscard) << false << false << false;
    QTest::newRow("asked, cancelled: the logout is called off")
        << true << true << int(Choice::kCancel) << true << false << false;
    QTest::newRow("not allowed to ask: kept in a recovery file")
        << true << false << 0 << false << false << true;
  }
  void sessionSaveRequestAsksOrKeepsTheText() {
    QFETCH(bool, modified);
    QFETCH(bool, interaction);
    QFETCH(int, choice);
    QFETCH(bool, cancelled);
    QFETCH(bool, saved);
    QFETCH(bool, recovered);
    AppUnderTest window;
    if (modified) {
      window.Type(QStringLiteral("unsaved"));
    }
    const std::string text = window.Text();
    const QString savedPath = environment_.Path(QStringLiteral("saved.txt"));
    window.dialogs->saveChoices.push_back(static_cast<yarnloom::dv::Dialogs::SaveChoice>(choice));
    window.dialogs->saveNames.push_back(savedPath);

    ScriptedSession session(interaction);
    window.app->CommitData(session);

    QCOMPARE(session.asked, modified);
    QCOMPARE(session.cancelled, cancelled);
    QCOMPARE(session.released, modified && interaction);
    QCOMPARE(window.dialogs->log.contains(QStringLiteral("save-changes")), modified && interaction);
    QCOMPARE(QFile::exists(savedPath), saved);
    if (saved) {
      QCOMPARE(yarnloom::test::ReadBytes(savedPath), text);
    }
    QCOMPARE(!window.app->RecoveryFile().isEmpty(), recovered);
    if (recovered) {
      QVERIFY(window.app->RecoveryFile().startsWith(DataFolder(environment_)));
      QCOMPARE(yarnloom::test::ReadBytes(window.app->RecoveryFile()), text);
    }
  }
};

QTEST_MAIN(WindowEndsTest)
#include "window_ends_test.moc"
