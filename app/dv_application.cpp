// The application object, the single-document template, the command line and profile settings.
#include "app/dv_application.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSettings>
#include <QStandardPaths>

#include <array>
#include <cassert>
#include <cstdio>

#include "app/dv_document.h"
#include "app/dv_edit_view.h"
#include "app/dv_frame.h"
#include "app/dv_signals.h"
#include "app/resources.h"
#include "fileio/files.h"

namespace yarnloom::dv {
namespace {

// Runs the program around one application object and one document template. Run calls Start, which
// names the application, hooks up signals and session end, and calls InitInstance; after the
// message loop, Finish destroys the window and document before ExitInstance saves settings. New
// and Open, from a menu or the command line, both end in SingleDocTemplate::OpenDocumentFile,
// which creates the document and frame when they are absent and registers the frame as main
// window. The template reaches the application through this pointer, so the application must be
// constructed before a document is opened and must outlive the template.
Application* currentApplication = nullptr;

constexpr std::array kMessageMap{
    MessageEntry<Application>{ID_APP_EXIT, &Application::OnAppExit},
};

// The name an untitled document gets when the template string gives none.
QString DefaultUntitledName() {
  return QStringLiteral("無題");
}

// Keys count from 1 while the list counts from 0: index 0 is stored as RecentFiles/File1.
QString RecentFileKey(int index) {
  return QStringLiteral("RecentFiles/File%1").arg(index + 1);
}

// Qt's session manager behind the questions CommitData asks.
class QtSessionRequest final : public SessionRequest {
 public:
  explicit QtSessionRequest(QSessionManager& manager) : manager_(manager) {}
  bool AllowsInteraction() override { return manager_.allowsInteraction(); }
  void Cancel() override { manager_.cancel(); }
  void Release() override { manager_.release(); }

 private:
  QSessionManager& manager_;
};

// Template string fields by position.
constexpr int kWindowTitleField = 0;
constexpr int kDocumentNameField = 1;

}  // namespace

SingleDocTemplate::SingleDocTemplate(const QString& templateString, DocumentFactory makeDocument,
                                     FrameFactory makeFrame, ViewFactory makeView)
    : makeDocument_(std::move(makeDocument)),
      makeFrame_(std::move(makeFrame)),
      makeView_(std::move(makeView)) {
  const QStringList fields = templateString.split(QLatin1Char('\n'));
  // value() yields an empty string for a missing field, so a short template string gives an empty
  // title and the default document name.
  windowTitle_ = fields.value(kWindowTitleField);
  untitledName_ = fields.value(kDocumentNameField);
  if (untitledName_.isEmpty()) {
    untitledName_ = DefaultUntitledName();
  }
}

SingleDocTemplate::~SingleDocTemplate() {
  CloseAll();
}

Document* SingleDocTemplate::OpenDocumentFile(const QString& path) {
  const bool newDocument = document_ == nullptr;
  if (newDocument) {
    document_ = makeDocument_();
  }
  bool newFrame = false;
  if (frame_ == nullptr) {
    frame_ = makeFrame_();
    newFrame = true;
    // The frame is loaded before the document has any content, which is why a failed New or Open
    // below has to take a new frame down again.
    if (!frame_->LoadFrame(windowTitle_, makeView_, document_.get())) {
      CloseAll();
      return nullptr;
    }
  }
  bool opened = false;
  if (path.isEmpty()) {
    document_->SetTitle(untitledName_);
    opened = document_->OnNewDocument();
  } else {
    opened = document_->OnOpenDocument(path);
    if (opened) {
      // Set only after a successful open, so a file that could not be read does not give the
      // document its name here.
      document_->SetPathName(path);
    }
  }
  if (!opened) {
    // A frame made for this call goes again; one that was already showing keeps its document.
    if (newFrame) {
      // The frame goes before the document, because it was handed a raw pointer to it.
      frame_.reset();
    }
    if (newDocument) {
      document_.reset();
    }
    return nullptr;
  }
  // A new frame is registered and shown only once its document is ready; a reused one is already
  // the main window.
  if (newFrame) {
    Application::Current()->SetMainWindow(frame_.get());
    frame_->show();
  }
  return document_.get();
}

void SingleDocTemplate::CloseAll() {
  // The application holds a plain pointer to the frame, so it is cleared before the frame is
  // destroyed. A main window other than this frame is left alone.
  if (frame_ != nullptr && Application::Current() != nullptr &&
      Application::Current()->MainWindow() == frame_.get()) {
    Application::Current()->SetMainWindow(nullptr);
  }
  frame_.reset();
  document_.reset();
}

Application::Application(std::shared_ptr<Dialogs> dialogs)
    : dialogs_(dialogs != nullptr ? std::move(dialogs) : std::make_shared<QtDialogs>()) {
  assert(currentApplication == nullptr && "one application object at a time");
  currentApplication = this;
}

Application::~Application() {
  // The template must go while currentApplication is still set, since its CloseAll uses Current()
  // to clear the main window.
  template_.reset();
  signals_.reset();
  currentApplication = nullptr;
}

Application* Application::Current() {
  return currentApplication;
}

// Finish runs even when Start failed, so half-built windows are torn down and ExitInstance
// supplies the code. A signal overrides that code: SIGTERM, number 15, gives 143.
int Application::Run(const QStringList& arguments) {
  if (Start(arguments)) {
    inMessageLoop_ = true;
    QCoreApplication::exec();
    inMessageLoop_ = false;
  }
  const int code = Finish();
  return exitSignal_ != 0 ? 128 + exitSignal_ : code;
}

bool Application::Start(const QStringList& arguments) {
  // The application has no name of its own: it is the string resource's, also the name under
  // which the profile settings are kept.
  QCoreApplication::setOrganizationName(LoadResourceString(kAppNameString));
  // Both names must be set before InitInstance, because a default-constructed QSettings and the
  // AppDataLocation folder are derived from them.
  QCoreApplication::setApplicationName(LoadResourceString(kAppNameString));
  InitResources();
  signals_ =
      std::make_unique<TerminationSignals>([this](int signal) { CloseWithoutAsking(signal); });
  // The cast gives null under a plain QCoreApplication, which has no session signal to connect.
  // With signals_ as context object, the connection ends when signals_ is destroyed, so the lambda
  // cannot run on a destroyed application.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(gui, &QGuiApplication::commitDataRequest, signals_.get(),
                     [this](QSessionManager& manager) {
                       QtSessionRequest request(manager);
                       CommitData(request);
                     });
  }
  arguments_ = arguments;
  started_ = InitInstance();
  return started_;
}

int Application::Finish() {
  // The window goes first: the exit processing runs with no window left.
  if (template_ != nullptr) {
    template_->CloseAll();
  }
  // Also covers a main window that was set without belonging to the template.
  mainWindow_ = nullptr;
  return ExitInstance();
}

int Application::ExitInstance() {
  // The capacity stays 0 until LoadStdProfileSettings is called, so a start that failed before
  // that leaves the stored list alone.
  if (recentFileCapacity_ > 0) {
    SaveStdProfileSettings();
  }
  return started_ ? 0 : 1;
}

bool Application::OnCmdMsg(uint32_t id) {
  return DispatchCommand<Application>(*this, kMessageMap, id);
}

bool Application::MayReplaceDocument() const {
  if (template_ == nullptr) {
    return false;
  }
  // No document yet means nothing to lose, so the command may go on; otherwise SaveModified
  // decides.
  Document* document = template_->GetDocument();
  return document == nullptr || document->SaveModified();
}

void Application::OnFileNew() {
  if (MayReplaceDocument()) {
    template_->OpenDocumentFile(QString());
  }
}

void Application::OnFileOpen() {
  // The question about unsaved changes comes before the file dialog; cancelling either one leaves
  // the current document in place.
  if (!MayReplaceDocument()) {
    return;
  }
  const QString path = dialogs_->AskOpenFileName(mainWindow_);
  if (!path.isEmpty()) {
    template_->OpenDocumentFile(path);
  }
}

void Application::OnAppExit() {
  if (mainWindow_ != nullptr) {
    mainWindow_->close();
  }
}

void Application::CloseWithoutAsking(int signal) {
  // The first signal is kept, so a second one during closing does not alter the exit code. It is
  // stored before close() because the frame reads it while closing.
  if (exitSignal_ == 0) {
    exitSignal_ = signal;
  }
  if (mainWindow_ != nullptr) {
    mainWindow_->close();  // the frame sees ExitSignal() and does not ask
  } else if (inMessageLoop_) {
    // With no window to close, the loop is ended directly; Run still reports the signal, not this
    // 0.
    QCoreApplication::exit(0);
  }
}

void Application::CommitData(SessionRequest& request) {
  Document* document = template_ != nullptr ? template_->GetDocument() : nullptr;
  if (document == nullptr || !document->IsModified()) {
    return;
  }
  if (request.AllowsInteraction()) {
    if (!document->SaveModified()) {
      request.Cancel();
    }
    // Release follows in both cases, after Cancel when the user refused or the save failed.
    request.Release();
    return;
  }
  EditView* view = document->GetFirstView();
  if (view == nullptr) {
    return;
  }
  // Unmappable characters become "?" here: there is no one to ask, and the rest must be kept.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  const QString path =
      folder + QStringLiteral("/unsaved-%1.txt")
                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
  if (const auto failure =
          fileio::ReplaceFile(path.toStdString(), view->GetWindowTextBytes().bytes)) {
    std::fprintf(stderr, "yarnloom: the unsaved text could not be kept: %s\n",
                 fileio::DescribeFailure(*failure).c_str());
    return;
  }
  // Recorded only after the write succeeded, so RecoveryFile() never names a file that failed to
  // be written. The document itself is not marked as saved.
  recoveryFile_ = path;
  std::fprintf(stderr, "yarnloom: the session ended with unsaved text; it was kept in %s\n",
               qPrintable(QDir::toNativeSeparators(path)));
}

// Empty slots are skipped, so gaps close up: with only File1 and File3 stored, the list has two
// entries, and the next save writes them as File1 and File2.
void Application::LoadStdProfileSettings(int recentFiles) {
  recentFileCapacity_ = recentFiles;
  recentFiles_.clear();
  QSettings settings;
  for (int i = 0; i < recentFileCapacity_; ++i) {
    const QString path = settings.value(RecentFileKey(i)).toString();
    if (!path.isEmpty()) {
      recentFiles_.append(path);
    }
  }
}

void Application::SaveStdProfileSettings() const {
  QSettings settings;
  for (int i = 0; i < recentFileCapacity_; ++i) {
    if (i < recentFiles_.size()) {
      settings.setValue(RecentFileKey(i), recentFiles_[i]);
    } else {
      // Slots past the end are removed so that old entries do not come back: two files with a
      // capacity of 4 write File1 and File2 and delete File3 and File4.
      settings.remove(RecentFileKey(i));
    }
  }
}

void Application::AddToRecentFileList(const QString& path) {
  if (recentFileCapacity_ <= 0) {
    return;
  }
  // Removing the path first turns a repeat into a move to the front. With capacity 2 and the list
  // A, B, adding B gives B, A, and adding C to that gives C, B.
  recentFiles_.removeAll(path);
  recentFiles_.prepend(path);
  while (recentFiles_.size() > recentFileCapacity_) {
    recentFiles_.removeLast();
  }
}

void Application::AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate) {
  template_ = std::move(docTemplate);
}

void Application::ParseCommandLine(CommandLineInfo& info) const {
  // Resets whatever the caller passed in, so no argument leaves the default, File New. A single
  // empty argument counts as an open, but the template treats its empty path as New.
  info = CommandLineInfo{};
  if (arguments_.size() == 1) {
    info.shell = CommandLineInfo::Shell::kFileOpen;
    info.fileName = arguments_.front();
  } else if (arguments_.size() > 1) {
    info.shell = CommandLineInfo::Shell::kUsageError;
  }
}

bool Application::ProcessShellCommand(const CommandLineInfo& info) {
  switch (info.shell) {
    case CommandLineInfo::Shell::kFileNew:
      // This class's message map holds only the exit command, so OnCmdMsg returns false here
      // unless a derived class handles File New. The handler returns nothing, so success is judged
      // by whether a main window exists.
      if (!OnCmdMsg(ID_FILE_NEW)) {
        OnFileNew();
      }
      return mainWindow_ != nullptr;
    case CommandLineInfo::Shell::kFileOpen:
      return OpenDocumentFile(info.fileName) != nullptr;
    case CommandLineInfo::Shell::kUsageError:
      std::fputs("usage: yarnloom [FILE]\n", stderr);
      return false;
  }
  return false;
}

Document* Application::OpenDocumentFile(const QString& path) {
  return template_ != nullptr ? template_->OpenDocumentFile(path) : nullptr;
}

void Application::OnMainWindowClosed() {
  // Only a running loop may be told to end: an exit request with none running would end the
  // next loop (a modal dialog's) at once.
  if (inMessageLoop_) {
    QCoreApplication::exit(0);
  }
}

}  // namespace yarnloom::dv
