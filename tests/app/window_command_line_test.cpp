// The window program's command line: what is passed on to the window, help, version and errors.
#include <QtTest>

#include "app/command_line.h"
#include "yarnloom_version.h"

using yarnloom::ParseWindowCommandLine;
using yarnloom::WindowCommandLine;
using Action = WindowCommandLine::Action;

// Hands argument lists to ParseWindowCommandLine and checks the action, the files and the text
// that come back, without opening a window. The function parses runs once for each row of
// parses_data, and a separate test looks through the help text for its entries. Declaring Action
// to the meta type system lets the test table store it and QFETCH read it back.
Q_DECLARE_METATYPE(Action)

class WindowCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("textStart");
    const QString usage = QStringLiteral("Usage: yarnloom [options] [FILE]\n");
    const QString version = QStringLiteral("yarnloom ") + QLatin1String(yarnloom::kVersion);
    QTest::newRow("nothing: a new story")
        << QStringList{"yarnloom"} << Action::kRun << QStringList{} << QString();
    QTest::newRow("a file") << QStringList{"yarnloom", "story.txt"} << Action::kRun
                            << QStringList{"story.txt"} << QString();
    // The document/view layer refuses more than one file with its own usage line.
    QTest::newRow("two files are passed on")
        << QStringList{"yarnloom", "a.txt", "b.txt"} << Action::kRun
        << QStringList{"a.txt", "b.txt"} << QString();
    // Words after -- are files even when they begin with dashes, so --help must arrive in files
    // here and must not turn the action into kHelp.
    QTest::newRow("a file named like an option, after --")
        << QStringList{"yarnloom", "--", "--help"} << Action::kRun << QStringList{"--help"}
        << QString();
    QTest::newRow("--help, under any path")
        << QStringList{"/opt/bin/yarnloom", "--help"} << Action::kHelp << QStringList{} << usage;
    QTest::newRow("-h") << QStringList{"yarnloom", "-h"} << Action::kHelp << QStringList{} << usage;
    // The word offscreen must not be taken for a file either: files is expected to be empty.
    QTest::newRow("--help wins over an option only Qt knows")
        << QStringList{"yarnloom", "-platform", "offscreen", "--help"} << Action::kHelp
        << QStringList{} << usage;
    QTest::newRow("--version") << QStringList{"yarnloom", "--version"} << Action::kVersion
                               << QStringList{} << version;
    QTest::newRow("an unknown option")
        << QStringList{"yarnloom", "--colour"} << Action::kUsageError << QStringList{} << QString();
  }

  void parses() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QStringList, files);
    QFETCH(QString, textStart);
    const WindowCommandLine commandLine = ParseWindowCommandLine(arguments);
    QCOMPARE(commandLine.action, action);
    QCOMPARE(commandLine.files, files);
    // Only the beginning is compared, because the usage line is followed by the list of options. A
    // row with an empty textStart accepts whatever text comes back.
    QVERIFY2(commandLine.text.startsWith(textStart), qPrintable(commandLine.text));
    // The version text is compared as a whole, since the prefix check above would let trailing
    // text or a line break through.
    if (action == Action::kVersion) {
      QCOMPARE(commandLine.text, textStart);
    }
    if (action == Action::kUsageError) {
      // One line that names the option, without the full stop the caller's hint follows.
      QVERIFY2(commandLine.text.contains(QStringLiteral("colour")), qPrintable(commandLine.text));
      QVERIFY(!commandLine.text.contains(QLatin1Char('\n')));
      QVERIFY(!commandLine.text.endsWith(QLatin1Char('.')));
    }
  }

  void helpListsEveryOptionAndTheFile() {
    const QString help = ParseWindowCommandLine({"yarnloom", "--help"}).text;
    // Each entry doubles as the failure message of QVERIFY2, so a failed run names the one that is
    // missing.
    for (const char* expected : {"-h, --help", "--version", "FILE"}) {
      QVERIFY2(help.contains(QLatin1String(expected)), expected);
    }
  }
};

QTEST_MAIN(WindowCommandLineTest)
#include "window_command_line_test.moc"
