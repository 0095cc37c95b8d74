// Helpers shared by the window's Qt Test programs.
#include "tests/app/window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTextCursor>

#include "app/dv_document.h"
#include "app/dv_edit_view.h"
#include "app/dv_frame.h"
#include "codec/cp932.h"
#include "engine/state.h"
#include "engine/story.h"
#include "session/visit_counts.h"

namespace yarnloom::test {
namespace {

// A scene's number is its place in this list, counted from 1. Scene 1 holds the story text and
// links to scene 7, which has no lines and no link, so a run passes scene 1 once and ends.
std::vector<SceneSource> TestScenes() {
  const auto scene = [](const char* name, std::vector<const char*> lines, int32_t link) {
    SceneSource source;
    source.name = Cp932(name);
    for (const char* line : lines) {
      source.lines.push_back(Cp932(line));
    }
    // A link of 0 means that the scene gets no link at all.
    if (link != 0) {
      source.links.push_back(LinkSource{link, std::nullopt});
    }
    return source;
  };
  return {
      scene("はじまり",
            {"むかしむかし、(山|川|海|森)のそばに(おじいさん|おばあさん|きこり)が住んでいました。",
             "ある日、ふしぎな(光|音|影|風)に気づきました。",
             "それは(東|西|南|北)の空から来て、(一晩|三日|七日)のあいだ消えませんでした。"},
            7),
      scene("二", {}, 0),
      scene("三", {}, 0),
      scene("四", {}, 0),
      scene("五", {}, 0),
      scene("おわり", {"おしまい。"}, 7),
      scene("停止", {}, 0),
  };
}

// Hands out the scripted answers in order. With an empty queue it logs the prompt a second time
// and returns the fallback, so an unscripted open prompt leaves "open", "unexpected open" in the
// log and a test that compares the log fails instead of hanging.
template <typename Queue, typename Value>
Value Next(Queue& queue, QStringList& log, const QString& what, Value fallback) {
  if (queue.empty()) {
    log.append(QStringLiteral("unexpected ") + what);
    return fallback;
  }
  // The value is copied out before pop_front destroys the element.
  Value value = queue.front();
  queue.pop_front();
  return value;
}

}  // namespace

dv::Dialogs::SaveChoice ScriptedDialogs::AskSaveChanges(QWidget*, const QString& title) {
  // The prompt is logged before Next runs, so an "unexpected" entry follows the prompt it belongs
  // to.
  log.append(QStringLiteral("save-changes"));
  lastMessage = title;
  return Next(saveChoices, log, QStringLiteral("save-changes"), SaveChoice::kCancel);
}

QString ScriptedDialogs::AskOpenFileName(QWidget*) {
  log.append(QStringLiteral("open"));
  return Next(openNames, log, QStringLiteral("open"), QString());
}

QString ScriptedDialogs::AskSaveFileName(QWidget*, const QString& proposed) {
  log.append(QStringLiteral("save-as"));
  lastMessage = proposed;
  return Next(saveNames, log, QStringLiteral("save-as"), QString());
}

bool ScriptedDialogs::AskYesNo(QWidget*, const QString& question) {
  log.append(QStringLiteral("yes-no"));
  lastMessage = question;
  return Next(yesNo, log, QStringLiteral("yes-no"), false);
}

void ScriptedDialogs::ShowError(QWidget*, const QString& message) {
  log.append(QStringLiteral("error"));
  lastMessage = message;
}

// Runs no event loop, so the test does not block: it collects the texts and reports the dialog as
// accepted at once.
int ScriptedDialogs::RunModal(QDialog& dialog) {
  log.append(QStringLiteral("modal"));
  // The assignment drops the texts of the previous dialog and puts the caption first, before the
  // labels.
  modalTexts = {dialog.windowTitle()};
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) {
      modalTexts.append(label->text());
    }
  }
  return QDialog::Accepted;
}

std::string Cp932(const char* utf8) {
  return codec::Utf8ToCp932(utf8, codec::Unmappable::kStop).bytes;
}

std::string StoryBytes() {
  // A copy, so a test can keep one story and compare it with a later one.
  return std::string(StoryView());
}

std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray bytes = file.readAll();
  // The size is passed along so that NUL bytes within the file do not cut the result short.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The check macros return from this helper, not from the test that called it. A failure is
// recorded, but the calling test goes on.
void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  // Opened without the Text flag, so line ends reach the disk unchanged. Truncate removes what a
  // longer old file would leave behind.
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
           static_cast<qint64>(bytes.size()));
}

WindowTestEnvironment::WindowTestEnvironment() : scenario_(TestScenes()) {
  // This must come before Reset, which clears the settings: the redirection sends that clearing to
  // the temporary folder instead of the user's own profile.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  Reset();
}

void WindowTestEnvironment::Reset() {
  scenario_.Activate();
  ResetEngineState();
  ResetVisitCounts();
  VisitCountsSettings settings;
  // The counts file lies in the scratch folder, so emptying that folder below also removes the
  // counts of the previous test.
  settings.file = CountsFile().toStdString();
  settings.clock = 12345;
  ConfigureVisitCounts(settings);
  // Every test starts with an empty scratch folder.
  QDir scratch(scratch_.path());
  for (const QFileInfo& entry : scratch.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (entry.isDir()) {
      // A test may have taken permissions away from a folder. The owner needs write and search
      // rights back, or the entries in it could not be removed.
      QFile::setPermissions(entry.filePath(),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QDir(entry.filePath()).removeRecursively();
    } else {
      QFile::remove(entry.filePath());
    }
  }
  // A NUL in the first position makes the start text an empty string.
  StartText[0] = '\0';
  QSettings().clear();
}

// The header declares dialogs before app, and members are built in that order, so the dialogs
// exist when the application receives them. Keep that order.
AppUnderTest::AppUnderTest(const QStringList& arguments)
    : app(std::make_unique<CMyYarnloomApp>(dialogs)) {
  // The result is stored, not checked, so a test can look at a failed start as well.
  started = app->Start(arguments);
}

AppUnderTest::~AppUnderTest() {
  // Covers tests that leave early, since a failed QVERIFY returns at once. After an explicit
  // Finish this call does nothing.
  Finish();
}

dv::FrameWindow* AppUnderTest::Frame() const {
  // Usable only until Finish, which destroys the application. The other accessors and actions go
  // through here or through View, so the same limit holds for them.
  return app->MainWindow();
}

dv::EditView* AppUnderTest::View() const {
  // Without a frame this gives null, and Doc then gives null too. Text, Type and Press use the
  // view unchecked and need a started window.
  return Frame() != nullptr ? Frame()->GetActiveView() : nullptr;
}

dv::Document* AppUnderTest::Doc() const {
  return View() != nullptr ? View()->GetDocument() : nullptr;
}

std::string AppUnderTest::Text() const {
  return View()->GetWindowTextBytes().bytes;
}

void AppUnderTest::Type(const QString& text) const {
  View()->moveCursor(QTextCursor::End);
  bool latin1 = true;
  for (QChar character : text) {
    // One character of 0x80 or above sends the whole text through the input method: "aあ" arrives
    // as a single commit.
    latin1 = latin1 && character.unicode() < 0x80;
  }
  if (latin1) {
    QTest::keyClicks(View(), text);
    return;
  }
  // Japanese arrives from the input method as committed text, not as key presses.
  QInputMethodEvent commit;
  commit.setCommitString(text);
  // sendEvent delivers at once, so the text is in the view when Type returns.
  QApplication::sendEvent(View(), &commit);
}

void AppUnderTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
  QTest::keyClick(View(), key, modifiers);
}

// Searches one level below the menu bar and triggers the first match. Reaching the end without a
// match fails the test, so a renamed item does not pass unnoticed.
void AppUnderTest::Menu(const QString& itemText) const {
  for (QAction* menu : Frame()->menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->text() == itemText) {
        item->trigger();
        return;
      }
    }
  }
  QFAIL(qPrintable(QStringLiteral("no menu item ") + itemText));
}

bool AppUnderTest::Close() const {
  return Frame()->close();
}

// The first call gives the real exit code and destroys the application. Later calls return 0 and
// must not touch app, which is null by then.
int AppUnderTest::Finish() {
  if (finished_) {
    return 0;
  }
  finished_ = true;
  const int code = app->Finish();
  app.reset();
  return code;
}

int Runs() {
  // The array is indexed by scene number, so index 1 is scene 1.
  return SceneState.visits[1];
}

}  // namespace yarnloom::test
