// Helpers shared by the window's Qt Test programs: prompts answered by the test, a small scenario,
// a scratch folder for the counts file and settings, and the application under test.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <string>

#include "app/dv_dialogs.h"
#include "app/yarnloom_app.h"
#include "engine/scenario_store.h"

namespace yarnloom::dv {
class Document;
class EditView;
class FrameWindow;
}  // namespace yarnloom::dv

namespace yarnloom::test {

// Prompts answered from scripts the test fills; every prompt is logged. A prompt with no answer
// scripted is logged as unexpected and answered with Cancel / No / nothing.
class ScriptedDialogs final : public dv::Dialogs {
 public:
  std::deque<SaveChoice> saveChoices;
  std::deque<QString> openNames;
  std::deque<QString> saveNames;
  std::deque<bool> yesNo;
  QStringList log;  // "save-changes", "open", "save-as", "yes-no", "error", "modal"
  QString lastMessage;
  QStringList modalTexts;  // caption and every label of the last modal dialog

  SaveChoice AskSaveChanges(QWidget* parent, const QString& title) override;
  QString AskOpenFileName(QWidget* parent) override;
  QString AskSaveFileName(QWidget* parent, const QString& proposed) override;
  bool AskYesNo(QWidget* parent, const QString& question) override;
  void ShowError(QWidget* parent, const QString& message) override;
  int RunModal(QDialog& dialog) override;
};

// Code page 932 bytes of UTF-8 text, through our codec.
std::string Cp932(const char* utf8);

// The story of the last run.
std::string StoryBytes();

// A file's whole content; empty when it cannot be read.
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);

// Per-program set-up: a scratch folder for the counts file and the profile settings, and a small
// scenario whose scene 1 is exhausted once per run (so its visit count counts the runs).
class WindowTestEnvironment {
 public:
  WindowTestEnvironment();
  // Back to process start before each test: engine state, counts, start text, settings.
  void Reset();
  QString Path(const QString& name) const { return scratch_.filePath(name); }
  QString CountsFile() const { return Path(QStringLiteral("yarntally.dat")); }

 private:
  QTemporaryDir scratch_;
  QTemporaryDir settings_;
  ScenarioStore scenario_;
};

// The application, started with the given arguments, its prompts answered by dialogs.
class AppUnderTest {
 public:
  explicit AppUnderTest(const QStringList& arguments = {});
  ~AppUnderTest();

  bool started = false;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  std::unique_ptr<CMyYarnloomApp> app;

  dv::FrameWindow* Frame() const;
  dv::EditView* View() const;
  dv::Document* Doc() const;
  // The view's whole text as code page 932 bytes.
  std::string Text() const;
  // Types text at the end of the view, as the user would (Japanese through the input method).
  void Type(const QString& text) const;
  // Presses a key with modifiers on the view.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
  // Triggers the menu item with this text.
  void Menu(const QString& itemText) const;
  // Closes the main window as the user would; true when it closed.
  bool Close() const;
  int Finish();

 private:
  bool finished_ = false;
};

// Visit count of scene 1: one per story run in the test scenario.
int Runs();

}  // namespace yarnloom::test
