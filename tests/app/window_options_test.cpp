// The window program's options: --help, --seed, and --scenario with a scenario that plays and one
// that does not compile.
#include <QApplication>
#include <QtTest>

#include <sstream>
#include <string>

#include "app/dv_frame.h"
#include "app/window_start.h"
#include "engine/story.h"
#include "tests/app/window_test_support.h"

using yarnloom::test::AppUnderTest;

namespace {

// Scene 8 prints one of many sentences, so that two seeds practically never give the same story.
constexpr char kPlayable[] =
    "scene 1 始め\nlink 8\nscene 2 二\nscene 3 三\nscene 4 四\nscene 5 五\n"
    "scene 6 結び\nline 旅はおわった。\nlink 7\nscene 7 終わり\n"
    "scene 8 旅\nline (甲|乙|丙|丁|戊|己|庚|辛)の道を(東|西|南|北)へ行った。\n"
    "line (雨|風|雪|霧|月|星)の(朝|夜|昼)だった。\nlink 0\n";

// Three independent mistakes: a link to scene 12, which does not exist; the unknown escape \q (the
// doubled backslash is C++ quoting); and too few scenes. The compiler has to go on after the first
// to report them all.
constexpr char kBroken[] = "scene 1 始め\nlink 12\nline \\q\nscene 2\n";

}  // namespace

class WindowOptionsTest : public QObject {
  Q_OBJECT

 private:
  yarnloom::test::WindowTestEnvironment environment_;
  QTemporaryDir scenarios_;  // outside the scratch folder, which every Reset empties

  // The counts settings the environment uses, as main would pass its defaults.
  yarnloom::VisitCountsSettings Settings() const {
    // The remaining fields keep their defaults; the file alone is moved into the test environment,
    // away from the user's real counts.
    yarnloom::VisitCountsSettings settings;
    settings.file = environment_.CountsFile().toStdString();
    return settings;
  }

  QString Write(const QString& name, const char* utf8) const {
    const QString path = scenarios_.filePath(name);
    yarnloom::test::WriteBytes(path, utf8);
    return path;
  }

  // The first story of a window started with these options.
  std::string FirstStory(const QStringList& arguments) {
    // Needed here as well as in init(), because one test calls this several times and files left
    // by one window must not influence the next story.
    environment_.Reset();
    yarnloom::test::ScriptedDialogs dialogs;
    std::ostringstream out;
    std::ostringstream err;
    // Declared before the window, so it is destroyed after it and what it holds, the scenario
    // among it, outlives the window.
    yarnloom::WindowStart start =
        yarnloom::PrepareWindowStart(arguments, Settings(), dialogs, out, err);
    // A set exitCode means the program should end without a window. The reason goes to the test
    // log and the caller gets an empty story.
    if (start.exitCode) {
      qWarning("options refused: %s", err.str().c_str());
      return {};
    }
    AppUnderTest window(start.arguments);
    return window.started ? window.Text() : std::string();
  }

 private slots:
  void init() { environment_.Reset(); }

  void helpListsEveryOptionAndOpensNoWindow() {
    yarnloom::test::ScriptedDialogs dialogs;
    std::ostringstream out;
    std::ostringstream err;
    const yarnloom::WindowStart start =
        yarnloom::PrepareWindowStart({QStringLiteral("--help")}, Settings(), dialogs, out, err);
    // An exit code of 0 is not the same as none: an empty optional means that the window should
    // open.
    QCOMPARE(start.exitCode, std::optional<int>(0));
    for (const char* option : {"--scenario <FILE>", "--seed <N>", "--help", "[FILE]"}) {
      QVERIFY2(out.str().find(option) != std::string::npos, option);
    }
    // Help is a normal result, so it goes to the output stream alone, with no error text and no
    // message box.
    QCOMPARE(err.str(), std::string());
    QCOMPARE(dialogs.log, QStringList());
  }

  void usageErrorsExitWithTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The rows mix errors of two kinds: options the parser itself rejects, and values or file
    // counts that are refused although the option syntax is right.
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << QStringLiteral("Unknown option 'bogus'");
    QTest::newRow("seed that is no number")
        << QStringList{QStringLiteral("--seed"), QStringLiteral("x")}
        << QStringLiteral("--seed: \"x\" is not a whole number");
    QTest::newRow("scenario without a file")
        << QStringList{QStringLiteral("--scenario")} << QStringLiteral("Missing value after");
    QTest::newRow("two files") << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}
                               << QStringLiteral(
                                      "yarnloom: one file at most (see yarnloom --help)");
  }
  void usageErrorsExitWithTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    yarnloom::test::ScriptedDialogs dialogs;
    std::ostringstream out;
    std::ostringstream err;
    const yarnloom::WindowStart start =
        yarnloom::PrepareWindowStart(arguments, Settings(), dialogs, out, err);
    // Code 2 marks a wrong command line; a scenario that does not compile gives 1.
    QCOMPARE(start.exitCode, std::optional<int>(2));
    QVERIFY2(err.str().find(message.toStdString()) != std::string::npos, err.str().c_str());
    QCOMPARE(out.str(), std::string());
  }

  void brokenScenarioShowsEveryErrorInOneMessageAndOpensNoWindow() {
    const QString path = Write(QStringLiteral("broken.scenario"), kBroken);
    yarnloom::test::ScriptedDialogs dialogs;
    std::ostringstream out;
    std::ostringstream err;
    const yarnloom::WindowStart start = yarnloom::PrepareWindowStart(
        {QStringLiteral("--scenario"), path}, Settings(), dialogs, out, err);
    QCOMPARE(start.exitCode, std::optional<int>(1));
    QVERIFY(start.scenario == nullptr);
    // One entry for three errors: they are gathered into a single box, not shown one after
    // another.
    QCOMPARE(dialogs.log, QStringList{QStringLiteral("error")});
    // Each position is line and column, both counted from 1. In "link 12" the target starts at
    // column 6, in "line \q" the backslash is also at column 6, and in "scene 2" the number is at
    // column 7.
    const QStringList expected = {
        path + QStringLiteral(":2:6: error: link target 12 is not a scene"),
        path + QStringLiteral(":3:6: error: bad escape"),
        path + QStringLiteral(":4:7: error: too few scenes: 2"),
    };
    // Both places are checked, so the errors reach a user at the desktop and one who started the
    // program from a terminal.
    for (const QString& line : expected) {
      QVERIFY2(dialogs.lastMessage.contains(line), qPrintable(dialogs.lastMessage));
      QVERIFY2(err.str().find(line.toStdString()) != std::string::npos, err.str().c_str());
    }
    // This looks at the whole process, so it also relies on earlier tests having destroyed their
    // windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      QVERIFY(dynamic_cast<yarnloom::dv::FrameWindow*>(widget) == nullptr);
    }
  }

  void scenarioAndSeedGiveTheSameStoryEveryTime() {
    const QString path = Write(QStringLiteral("play.scenario"), kPlayable);
    const QStringList five = {QStringLiteral("--scenario"), path, QStringLiteral("--seed"),
                              QStringLiteral("5")};
    // Scene 8 alone can give 8 x 4 x 6 x 3 = 576 texts, so an equal second story shows that the
    // seed was used. The seeds are fixed, so the comparison with seed 6 has the same outcome on
    // each run.
    const std::string first = FirstStory(five);
    // The story is held as CP932 bytes, so the UTF-8 literal is converted before the search. This
    // phrase comes from scene 8 and the next from scene 6, which shows that the story got from one
    // to the other.
    QVERIFY(first.find(yarnloom::test::Cp932("の道を")) != std::string::npos);
    QVERIFY(first.find(yarnloom::test::Cp932("旅はおわった。")) != std::string::npos);
    QCOMPARE(FirstStory(five), first);
    QVERIFY(FirstStory({QStringLiteral("--scenario"), path, QStringLiteral("--seed"),
                        QStringLiteral("6")}) != first);
    // Without --scenario the built-in (here: the test environment's) scenario plays.
    QVERIFY(FirstStory({QStringLiteral("--seed"), QStringLiteral("5")})
                .find(yarnloom::test::Cp932("の道を")) == std::string::npos);
  }

  void aPlayedScenarioKeepsNoCountsFile() {
    const QString path = Write(QStringLiteral("play.scenario"), kPlayable);
    {
      yarnloom::test::ScriptedDialogs dialogs;
      std::ostringstream out;
      std::ostringstream err;
      const yarnloom::WindowStart start = yarnloom::PrepareWindowStart(
          {QStringLiteral("--scenario"), path}, Settings(), dialogs, out, err);
      QVERIFY(!start.exitCode);
      AppUnderTest window(start.arguments);
      QVERIFY(window.started);
      QVERIFY(window.Close());
      // Counts are saved at this stage, so without the call a missing file would prove nothing.
      window.Finish();
    }
    // init() emptied the scratch folder, so a file found here could only come from the window just
    // destroyed.
    QVERIFY(!QFile::exists(environment_.CountsFile()));
  }
};

QTEST_MAIN(WindowOptionsTest)
#include "window_options_test.moc"
