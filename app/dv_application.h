// The application object of the document/view layer: start-up and exit hooks around the message
// loop, the single-document template, the command line, profile settings and the File commands.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/dv_command.h"
#include "app/dv_dialogs.h"

namespace yarnloom::dv {

class Document;
class EditView;
class FrameWindow;
class TerminationSignals;

// The session manager's questions while the desktop session ends, as the application answers
// them (Qt's QSessionManager in the program, a script in tests).
class SessionRequest {
 public:
  SessionRequest() = default;
  SessionRequest(const SessionRequest&) = delete;
  SessionRequest& operator=(const SessionRequest&) = delete;
  virtual ~SessionRequest() = default;

  // Asks for leave to talk to the user; true when granted.
  virtual bool AllowsInteraction() = 0;
  // The user wants the session to go on: the logout is called off.
  virtual void Cancel() = 0;
  // Done talking to the user.
  virtual void Release() = 0;
};

// The command line: no argument is File New, one argument is the file to open.
struct CommandLineInfo {
  enum class Shell { kFileNew, kFileOpen, kUsageError };
  Shell shell = Shell::kFileNew;
  QString fileName;
};

// Creates one document, one frame and one view on the first New or Open and reuses them for the
// rest of the process.
class SingleDocTemplate {
 public:
  using DocumentFactory = std::function<std::unique_ptr<Document>()>;
  using FrameFactory = std::function<std::unique_ptr<FrameWindow>()>;
  using ViewFactory = std::function<EditView*()>;

  // templateString: window title, document name, then five fields the layer does not use,
  // separated by line feeds.
  SingleDocTemplate(const QString& templateString, DocumentFactory makeDocument,
                    FrameFactory makeFrame, ViewFactory makeView);
  ~SingleDocTemplate();
  SingleDocTemplate(const SingleDocTemplate&) = delete;
  SingleDocTemplate& operator=(const SingleDocTemplate&) = delete;

  // New (empty path) or Open of path. Returns the document, or nullptr when it failed; a frame
  // made for this call is destroyed again on failure.
  Document* OpenDocumentFile(const QString& path);

  Document* GetDocument() const { return document_.get(); }
  FrameWindow* GetFrame() const { return frame_.get(); }
  // Destroys the frame (with its view), then the document.
  void CloseAll();

 private:
  QString windowTitle_;
  QString untitledName_;
  DocumentFactory makeDocument_;
  FrameFactory makeFrame_;
  ViewFactory makeView_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<FrameWindow> frame_;
};

class Application : public CommandTarget {
 public:
  // dialogs answers every prompt; nullptr uses Qt's dialogs.
  explicit Application(std::shared_ptr<Dialogs> dialogs = nullptr);
  ~Application() override;

  // The application object of the process, or nullptr.
  static Application* Current();

  // The whole life: Start, the message loop until the main window closes, then Finish. Returns
  // 128 + the signal when SIGTERM, SIGINT or SIGHUP closed the window.
  int Run(const QStringList& arguments);
  // Start-up with the command line's arguments (without the program name): InitInstance.
  bool Start(const QStringList& arguments);
  // After the main window has closed, or after Start failed: destroys the window and the
  // document, then runs ExitInstance and returns its result.
  int Finish();

  virtual bool InitInstance() = 0;
  // Writes the profile settings; returns the process's exit code (non-zero after a failed
  // start-up).
  virtual int ExitInstance();

  bool OnCmdMsg(uint32_t id) override;
  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();

  // Closes the main window as the exit command does, without asking to save: the answer to a
  // signal that asks the process to end. The exit processing (counts saved) runs as usual.
  void CloseWithoutAsking(int signal);
  // The signal that closed the window, or 0.
  int ExitSignal() const { return exitSignal_; }

  // The session is ending (a desktop logout): with changes to the document, asks the user to save
  // them when the session manager allows it, and calls the logout off if the user cancels (or the
  // save fails). Without leave to ask, the text is kept in a recovery file (and its name printed),
  // so it is never silently lost.
  void CommitData(SessionRequest& request);
  // Where CommitData keeps unsaved text it could not ask about; empty until it wrote one.
  const QString& RecoveryFile() const { return recoveryFile_; }

  // For InitInstance.
  void LoadStdProfileSettings(int recentFiles);
  void AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate);
  void ParseCommandLine(CommandLineInfo& info) const;
  bool ProcessShellCommand(const CommandLineInfo& info);
  // New (empty path) or Open through the template.
  Document* OpenDocumentFile(const QString& path);

  FrameWindow* MainWindow() const { return mainWindow_; }
  void SetMainWindow(FrameWindow* frame) { mainWindow_ = frame; }
  SingleDocTemplate* DocTemplate() const { return template_.get(); }
  Dialogs& GetDialogs() const { return *dialogs_; }

  // The recent-file list, newest first, at most as many entries as LoadStdProfileSettings gave.
  const QStringList& RecentFiles() const { return recentFiles_; }
  void AddToRecentFileList(const QString& path);

  // Called by the frame once it has agreed to close.
  void OnMainWindowClosed();

 private:
  void SaveStdProfileSettings() const;
  // Offers to save a changed document before New or Open; false when the command must stop.
  bool MayReplaceDocument() const;

  std::shared_ptr<Dialogs> dialogs_;
  std::unique_ptr<SingleDocTemplate> template_;
  FrameWindow* mainWindow_ = nullptr;
  QStringList arguments_;
  QStringList recentFiles_;
  int recentFileCapacity_ = 0;
  bool started_ = false;
  bool inMessageLoop_ = false;
  int exitSignal_ = 0;
  QString recoveryFile_;
  std::unique_ptr<TerminationSignals> signals_;
};

}  // namespace yarnloom::dv
