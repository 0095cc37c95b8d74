// The window's commands: "更新", New, Open, Save, the save prompt, menus, keys and the version box.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtTest>

#include <cstring>
#include <string>

#include "app/dv_document.h"
#include "app/dv_edit_view.h"
#include "app/dv_frame.h"
#include "app/resources.h"
#include "app/yarnloom_app.h"
#include "engine/story.h"
#include "tests/app/window_test_support.h"

using yarnloom::dv::Dialogs;
using yarnloom::test::AppUnderTest;
using yarnloom::test::Runs;
using yarnloom::test::StoryBytes;

// Drives a whole window with key presses, menu items and typed text, then compares its text,
// modified mark, caption, path and files with what the command should leave behind. Scripted
// dialogs stand in for the user: a test queues the answers in saveChoices, openNames, saveNames or
// yesNo before it issues the command, and the dialogs' log afterwards shows which ones were opened
// and in what order. StoryBytes is the expected program text, and Runs tells whether another story
// was told. The meta type declaration lets SaveChoice be a column of a test table.
Q_DECLARE_METATYPE(Dialogs::SaveChoice)

namespace {

// The commands that would throw the current text away, and so have to offer to save a user's edit
// first.
enum class Command { kNew, kOpen, kClose };

// Carries out a command the way the user does: Ctrl+N, Ctrl+O, or closing the window.
void Issue(const AppUnderTest& window, Command command) {
  switch (command) {
    case Command::kNew:
      window.Press(Qt::Key_N, Qt::ControlModifier);
      break;
    case Command::kOpen:
      window.Press(Qt::Key_O, Qt::ControlModifier);
      break;
    case Command::kClose:
      window.Close();
      break;
  }
}

}  // namespace

// This stands outside the unnamed namespace because the macro specialises a Qt template, which has
// to be done at global scope.
Q_DECLARE_METATYPE(Command)

class WindowCommandsTest : public QObject {
  Q_OBJECT

 private:
  yarnloom::test::WindowTestEnvironment environment_;

 private slots:
  // Qt Test calls init before each test function, and again for each row of its table, so the
  // reset comes before that run's AppUnderTest is built.
  void init() { environment_.Reset(); }

  void storyUpdateReplacesEditsWithoutAsking_data() {
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("after a new story") << false;
    QTest::newRow("after an opened file") << true;
  }
  void storyUpdateReplacesEditsWithoutAsking() {
    QFETCH(bool, fromFile);
    const QString path = environment_.Path(QStringLiteral("opened.txt"));
    yarnloom::test::WriteBytes(path, yarnloom::test::Cp932("元の文\r\n"));
    AppUnderTest window(fromFile ? QStringList{path} : QStringList{});
    // Nothing has been typed yet, so this key brings no save prompt; the empty log at the end of
    // the test depends on that.
    window.Press(Qt::Key_N, Qt::ControlModifier);  // a caption composed from the document's title
    window.Type(QStringLiteral("ユーザーの加筆"));
    QVERIFY(window.Doc()->IsModified());
    const QString caption = window.Frame()->windowTitle();
    const QString title = window.Doc()->GetTitle();
    const QString pathName = window.Doc()->GetPathName();
    const int runsBefore = Runs();

    window.Menu(QStringLiteral("更新"));

    QCOMPARE(Runs(), runsBefore + 1);
    QCOMPARE(window.Text(), StoryBytes());
    // The update replaces the user's text but does not clear the mark that the typing set.
    // programTextIsNeverAChange covers the other direction, where an update must not set it.
    QVERIFY(window.Doc()->IsModified());
    QCOMPARE(window.Doc()->GetTitle(), title);
    QCOMPARE(window.Doc()->GetPathName(), pathName);
    QCOMPARE(window.Frame()->windowTitle(), caption);
    QCOMPARE(window.dialogs->log, QStringList());
  }

  // An update alone keeps the caption the window started with. Ctrl+N sets the document's title,
  // and only then is the caption composed as title, dash and program name.
  void captionLeavesTheProductTitleOnlyWhenTheDocumentsTitleChanges() {
    AppUnderTest window;
    window.Menu(QStringLiteral("更新"));
    QCOMPARE(window.Frame()->windowTitle(), yarnloom::ProductTitle());
    window.Press(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(window.Frame()->windowTitle(), QStringLiteral("無題 - Yarnloom"));
  }

  void programTextIsNeverAChange() {
    AppUnderTest window;
    window.Menu(QStringLiteral("更新"));
    window.Press(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(!window.Doc()->IsModified());
    window.Type(QStringLiteral("あ"));
    QVERIFY(window.Doc()->IsModified());
    // Program text cannot be undone away: undo takes back only the user's own typing.
    window.Press(Qt::Key_Z, Qt::ControlModifier);
    // One undo is enough for the single typed character. The second finds nothing of the user's
    // left, and would remove the story if program text were on the undo stack.
    window.Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.Text(), StoryBytes());
  }

  void savePromptComesOnlyAfterAUserEdit_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("edited");
    // Three commands with two rows each make six rows. addRow formats the row name in the manner
    // of printf, so the name has to be a plain C string.
    for (const auto& [name, command] :
         {std::pair{"Ctrl+N", Command::kNew}, std::pair{"Ctrl+O", Command::kOpen},
          std::pair{"close", Command::kClose}}) {
      QTest::addRow("%s, not edited", name) << command << false;
      QTest::addRow("%s, edited, cancelled", name) << command << true;
    }
  }
  void savePromptComesOnlyAfterAUserEdit() {
    QFETCH(Command, command);
    QFETCH(bool, edited);
    AppUnderTest window;
    if (edited) {
      window.Type(QStringLiteral("加筆"));
      // The answer is queued before the command is issued, because the prompt opens and is
      // answered while the key press is being handled.
      window.dialogs->saveChoices.push_back(Dialogs::SaveChoice::kCancel);
    } else if (command == Command::kOpen) {
      window.dialogs->openNames.push_back(QString());  // the file dialog cancelled
    }
    const std::string text = window.Text();
    const int runs = Runs();

    Issue(window, command);

    if (!edited) {
      // Without an edit, Ctrl+O goes straight to the file dialog, while Ctrl+N and closing open no
      // dialog at all.
      const QStringList expected =
          command == Command::kOpen ? QStringList{QStringLiteral("open")} : QStringList{};
      QCOMPARE(window.dialogs->log, expected);
      return;
    }
    // Cancel keeps everything: the text, the mark, the window, and no story and no file dialog.
    QCOMPARE(window.dialogs->log, QStringList{QStringLiteral("save-changes")});
    QVERIFY(window.Frame()->isVisible());
    QCOMPARE(window.Text(), text);
    QVERIFY(window.Doc()->IsModified());
    // An unchanged count shows that a cancelled Ctrl+N did not tell a new story behind the prompt,
    // which equal text alone might not reveal.
    QCOMPARE(Runs(), runs);
  }

  void savePromptAnswers_data() {
    QTest::addColumn<Dialogs::SaveChoice>("choice");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << Dialogs::SaveChoice::kSave << true;
    QTest::newRow("discard") << Dialogs::SaveChoice::kDiscard << false;
  }
  void savePromptAnswers() {
    QFETCH(Dialogs::SaveChoice, choice);
    QFETCH(bool, saved);
    const QString path = environment_.Path(QStringLiteral("prompted.txt"));
    AppUnderTest window;
    window.Type(QStringLiteral("加筆"));
    const std::string edited = window.Text();
    window.dialogs->saveChoices.push_back(choice);
    // The file name is queued for the discard row too. There it must stay unused, which the check
    // that no file exists confirms.
    window.dialogs->saveNames.push_back(path);

    window.Press(Qt::Key_N, Qt::ControlModifier);

    // One story is told when the window starts and one by Ctrl+N, whichever way the prompt was
    // answered.
    QCOMPARE(Runs(), 2);
    QCOMPARE(window.Text(), StoryBytes());
    QVERIFY(!window.Doc()->IsModified());
    QCOMPARE(QFile::exists(path), saved);
    if (saved) {
      // The file must hold the text captured before Ctrl+N, because by now the window already
      // shows the new story.
      QCOMPARE(yarnloom::test::ReadBytes(path), edited);
    }
    // New forgets the file: the next save asks for a name again.
    QVERIFY(window.Doc()->GetPathName().isEmpty());
  }

  void saveOfANewStoryAsksForANameAndWritesTheStory() {
    const QString path = environment_.Path(QStringLiteral("story.txt"));
    AppUnderTest window;
    window.dialogs->saveNames.push_back(path);

    window.Press(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(window.dialogs->log, QStringList{QStringLiteral("save-as")});
    const std::string written = yarnloom::test::ReadBytes(path);
    QCOMPARE(written, StoryBytes());
    // The length is tested first because size() - 2 would wrap around for a shorter string, and
    // substr would then throw instead of letting the check fail.
    QVERIFY(written.size() >= 2 && written.substr(written.size() - 2) == "\r\n");
    QCOMPARE(window.Doc()->GetTitle(), QStringLiteral("story.txt"));
    QCOMPARE(window.Frame()->windowTitle(), QStringLiteral("story.txt - Yarnloom"));
    QCOMPARE(window.app->RecentFiles(), QStringList{path});
  }

  void saveAfterOpenAndUpdateWritesTheOpenedFile() {
    const QString path = environment_.Path(QStringLiteral("mine.txt"));
    yarnloom::test::WriteBytes(path, yarnloom::test::Cp932("自分の文章\r\n"));
    AppUnderTest window;
    window.dialogs->openNames.push_back(path);
    window.Press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.Frame()->windowTitle(), QStringLiteral("mine.txt - Yarnloom"));

    window.Menu(QStringLiteral("更新"));
    window.Press(Qt::Key_S, Qt::ControlModifier);

    // The log holds no save-as entry: the update kept the path of the opened file, so Ctrl+S wrote
    // to it without asking for a name.
    QCOMPARE(window.dialogs->log, QStringList{QStringLiteral("open")});
    QCOMPARE(yarnloom::test::ReadBytes(path), StoryBytes());
  }

  // The size column also says how to prepare the path: a negative size makes a folder, a positive
  // one makes a file of that length, and 0 creates nothing. The last row lies just one byte above
  // the limit.
  void openRefusesWhatItCannotShow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");  // -1: a folder; 0: missing
    QTest::newRow("missing") << QStringLiteral("missing.txt") << qint64{0};
    QTest::newRow("a folder") << QStringLiteral("folder") << qint64{-1};
    QTest::newRow("one byte too large")
        << QStringLiteral("huge.txt") << yarnloom::dv::kMaxOpenFileBytes + 1;
  }
  void openRefusesWhatItCannotShow() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    const QString path = environment_.Path(name);
    if (size < 0) {
      QVERIFY(QDir().mkpath(path));
    } else if (size > 0) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Resizing gives the file its length without the test having to write that many bytes.
      QVERIFY(file.resize(size));
    }
    AppUnderTest window;
    window.Type(QStringLiteral("加筆"));
    const std::string text = window.Text();
    // The user agrees to discard the text before the file turns out to be unusable. The text must
    // still be there afterwards, so the document may be replaced only once the new file has been
    // accepted.
    window.dialogs->saveChoices.push_back(Dialogs::SaveChoice::kDiscard);
    window.dialogs->openNames.push_back(path);

    window.Press(Qt::Key_O, Qt::ControlModifier);

    // The order matters: the prompt comes before the file dialog, and the error follows the choice
    // of the file.
    QCOMPARE(window.dialogs->log, (QStringList{QStringLiteral("save-changes"),
                                               QStringLiteral("open"), QStringLiteral("error")}));
    QVERIFY2(window.dialogs->lastMessage.contains(path), qPrintable(window.dialogs->lastMessage));
    QCOMPARE(window.Text(), text);
    QVERIFY(window.Doc()->IsModified());
    QVERIFY(window.Doc()->GetPathName().isEmpty());
    QCOMPARE(window.Frame()->windowTitle(), yarnloom::ProductTitle());
  }

  void aFailedSaveLeavesTheDocumentModified() {
    // The parent folder is never created, so the file cannot be written under this name.
    const QString path = environment_.Path(QStringLiteral("no-such-folder/story.txt"));
    AppUnderTest window;
    window.Type(QStringLiteral("加筆"));
    window.dialogs->saveNames.push_back(path);

    window.Press(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(window.dialogs->log,
             (QStringList{QStringLiteral("save-as"), QStringLiteral("error")}));
    QVERIFY2(window.dialogs->lastMessage.contains(path), qPrintable(window.dialogs->lastMessage));
    QVERIFY(window.Doc()->IsModified());
    // The name chosen in the dialog is not adopted when the write fails, so the document does not
    // claim a file that was never written.
    QVERIFY(window.Doc()->GetPathName().isEmpty());
  }

  void charactersShiftJisCannotHoldAreNotLostSilently_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("user keeps editing") << false;
    QTest::newRow("user saves them as ?") << true;
  }
  void charactersShiftJisCannotHoldAreNotLostSilently() {
    QFETCH(bool, replace);
    const QString path = environment_.Path(QStringLiteral("lossy.txt"));
    AppUnderTest window;
    // Two characters that the file's encoding lacks stand between two that it has, so the test can
    // see exactly what is replaced.
    window.Type(QStringLiteral("A😀€B"));
    window.dialogs->saveNames.push_back(path);
    window.dialogs->yesNo.push_back(replace);

    window.Press(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(window.dialogs->log,
             (QStringList{QStringLiteral("save-as"), QStringLiteral("yes-no")}));
    // The message names the emoji by its full code point and not by the two UTF-16 halves that a
    // QString stores.
    QVERIFY2(window.dialogs->lastMessage.contains(QStringLiteral("U+1F600")),
             qPrintable(window.dialogs->lastMessage));
    QCOMPARE(QFile::exists(path), replace);
    // A refused replacement leaves no file and keeps the modified mark; an accepted one counts as
    // a complete save.
    QCOMPARE(window.Doc()->IsModified(), !replace);
    if (replace) {
      const std::string written = yarnloom::test::ReadBytes(path);
      QVERIFY(written.ends_with("A??B"));
    }
  }

  void menusHoldExactlyTheListedItems() {
    AppUnderTest window;
    QStringList found;
    for (QAction* entry : window.Frame()->menuBar()->actions()) {
      found.append(entry->text());
      // Items are indented by two spaces to tell them from menu titles, and a separator is shown
      // as a dash. Each entry of the bar must own a menu, since menu() is used without a null
      // check.
      for (QAction* item : entry->menu()->actions()) {
        found.append(QStringLiteral("  ") +
                     (item->isSeparator() ? QStringLiteral("-") : item->text()));
      }
    }
    // The order is checked too, as both lists are compared from top to bottom. New, Open and Save
    // have no item here, which is why the other tests reach them by keys.
    const QStringList expected{
        QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("  -"),
        QStringLiteral("  -"),      QStringLiteral("  ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"),
        QStringLiteral("ﾍﾙﾌﾟ(&H)"), QStringLiteral("  ﾊﾞｰｼﾞｮﾝ情報(Vezezeziv) (&A)..."),
        QStringLiteral("更新"),     QStringLiteral("  更新"),
    };
    QCOMPARE(found, expected);
  }

  void exitItemClosesTheWindowAfterThePrompt() {
    AppUnderTest window;
    window.Type(QStringLiteral("加筆"));
    // The answers are used in order: the first exit is cancelled and leaves the window open, the
    // second discards the text and closes it. The count of two shows that the prompt came back
    // after the cancel.
    window.dialogs->saveChoices = {Dialogs::SaveChoice::kCancel, Dialogs::SaveChoice::kDiscard};
    window.Menu(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"));
    QVERIFY(window.Frame()->isVisible());
    window.Menu(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"));
    QVERIFY(!window.Frame()->isVisible());
    QCOMPARE(window.dialogs->log.count(QStringLiteral("save-changes")), 2);
  }

  void versionBoxShowsTheProductAndVersion() {
    AppUnderTest window;
    window.Menu(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Vezezeziv) (&A)..."));
    QCOMPARE(window.dialogs->log, QStringList{QStringLiteral("modal")});
    // value(0) gives an empty string when no text was recorded, so a missing box fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(window.dialogs->modalTexts.value(0), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Yarnloom)"));
    QVERIFY(window.dialogs->modalTexts.join(QLatin1Char('|')).contains(QStringLiteral("1.04")));
    // Both texts are put together from the version in project(); they must read as before.
    QVERIFY(window.dialogs->modalTexts.contains(QStringLiteral("Yarnloom Version 1.04")));
    QCOMPARE(yarnloom::ProductTitle(), QStringLiteral("Yarnloom 1.04 — 物語を紡ぐ"));
  }

  void paneKeysDoNothing_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("F6") << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Shift+F6") << Qt::KeyboardModifiers(Qt::ShiftModifier);
  }
  void paneKeysDoNothing() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    AppUnderTest window;
    window.View()->setFocus();
    window.Type(QStringLiteral("加筆"));
    QTextCursor cursor = window.View()->textCursor();
    // The cursor is moved away from the end of the typed text so that a key which moved it, or
    // typed something, would show in the checks below.
    cursor.setPosition(3);
    window.View()->setTextCursor(cursor);
    const std::string text = window.Text();

    window.Press(Qt::Key_F6, modifiers);

    QCOMPARE(window.Text(), text);
    QCOMPARE(window.View()->textCursor().position(), 3);
    QVERIFY(window.Doc()->IsModified());
    // The cast is needed because QCOMPARE wants the same type on both sides, and focusWidget
    // returns a QWidget pointer.
    QCOMPARE(window.Frame()->focusWidget(), static_cast<QWidget*>(window.View()));
    QCOMPARE(window.dialogs->log, QStringList());
  }

  // Each edit key of the accelerator table, on a view holding "AB|CD" with "CD" selected.
  void editKeys_data() {
    // In the expected column the view's text stands before the bar. The clipboard follows it only
    // in the two copy rows; the other rows leave that side empty and do not check the clipboard.
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("expected");
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+X cuts") << (ctrl | Qt::Key_X) << QStringLiteral("AB|");
    QTest::newRow("Shift+Delete cuts") << (shift | Qt::Key_Delete) << QStringLiteral("AB|");
    QTest::newRow("Ctrl+C copies") << (ctrl | Qt::Key_C) << QStringLiteral("ABCD|CD");
    QTest::newRow("Ctrl+Insert copies") << (ctrl | Qt::Key_Insert) << QStringLiteral("ABCD|CD");
    QTest::newRow("Ctrl+V pastes") << (ctrl | Qt::Key_V) << QStringLiteral("AB貼|");
    QTest::newRow("Shift+Insert pastes") << (shift | Qt::Key_Insert) << QStringLiteral("AB貼|");
    // The typing was one step: undo takes all of it back.
    QTest::newRow("Ctrl+Z undoes") << (ctrl | Qt::Key_Z) << QStringLiteral("|");
    QTest::newRow("Alt+Backspace undoes")
        << (Qt::AltModifier | Qt::Key_Backspace) << QStringLiteral("|");
  }
  void editKeys() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, expected);
    AppUnderTest window;
    // Setting the text also clears the undo history, so the undo rows can take back nothing but
    // the typing that follows.
    window.View()->setPlainText(QString());
    // The clipboard gets a known character: the paste rows insert it, and the copy rows must
    // replace it.
    QApplication::clipboard()->setText(QStringLiteral("貼"));
    QTest::keyClicks(window.View(), QStringLiteral("ABCD"));
    QTextCursor cursor = window.View()->textCursor();
    cursor.setPosition(2);
    // The first call puts both the anchor and the cursor at 2. This one moves only the cursor to
    // 4, which selects CD.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    window.View()->setTextCursor(cursor);

    window.Press(key.key(), key.keyboardModifiers());

    // "|" separates the text from the clipboard, after a copy the clipboard shows what it took.
    const QString shown =
        window.View()->toPlainText() + QLatin1Char('|') +
        (expected.endsWith(QStringLiteral("|CD")) ? QApplication::clipboard()->text() : QString());
    // After a copy the view still holds ABCD and the clipboard CD, which gives ABCD|CD. After a
    // paste the selection has been replaced, which gives AB貼|.
    QCOMPARE(shown, expected);
  }

  // The start-scene name: New, Open and Save empty it and nothing fills it, so every story the
  // window tells starts at scene 1. "更新" itself keeps it (the control case: a set name moves the
  // story).
  void startTextIsEmptiedByNewOpenAndSave_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << QStringLiteral("new");
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("save") << QStringLiteral("save");
  }
  void startTextIsEmptiedByNewOpenAndSave() {
    QFETCH(QString, command);
    const QString path = environment_.Path(QStringLiteral("story.txt"));
    yarnloom::test::WriteBytes(path, yarnloom::test::Cp932("元の文\r\n"));
    const std::string firstLine = yarnloom::test::Cp932("むかしむかし");
    const std::string secondScene = yarnloom::test::Cp932("二");
    AppUnderTest window;
    // The name is written straight into the shared buffer in the encoding of the story text, since
    // no command of the window fills it.
    std::strcpy(yarnloom::StartText, secondScene.c_str());
    window.Menu(QStringLiteral("更新"));
    QVERIFY(StoryBytes().find(firstLine) == std::string::npos);  // started at scene 2

    // Both names are queued whichever command runs, and at most one is used. No answer for a save
    // prompt is needed, because the update did not mark the document as modified.
    window.dialogs->openNames.push_back(path);
    window.dialogs->saveNames.push_back(path);
    if (command == QStringLiteral("new")) {
      window.Press(Qt::Key_N, Qt::ControlModifier);
    } else if (command == QStringLiteral("open")) {
      window.Press(Qt::Key_O, Qt::ControlModifier);
    } else {
      window.Press(Qt::Key_S, Qt::ControlModifier);
    }
    // A terminator in the first place makes the buffer an empty C string, whatever bytes remain
    // behind it.
    QCOMPARE(yarnloom::StartText[0], '\0');
    window.Menu(QStringLiteral("更新"));
    // rfind with position 0 looks only at the start of the story, so the first line has to open it
    // and not merely appear somewhere.
    QCOMPARE(StoryBytes().rfind(firstLine, 0), size_t{0});
  }

  void longLinesWrapWithNoHorizontalScrollBar() {
    AppUnderTest window;
    window.Frame()->resize(400, 300);
    // One paragraph of 700 characters without a space, so wrapping has to break inside a run of
    // characters and cannot wait for a word to end.
    window.View()->setPlainText(QString(400, QChar(u'字')) + QString(300, QLatin1Char('x')));
    QCOMPARE(window.View()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(window.View()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Pending resize and layout events are handled first, so that the line count and the scroll
    // range belong to the new size.
    QCoreApplication::processEvents();
    QVERIFY(window.View()->document()->firstBlock().layout()->lineCount() > 1);
    // A maximum of 0 means there is nothing to scroll sideways. The policy alone would only hide
    // the bar while text still ran past the edge.
    QCOMPARE(window.View()->horizontalScrollBar()->maximum(), 0);
  }
};

QTEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
