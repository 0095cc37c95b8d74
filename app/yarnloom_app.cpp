// The application: start-up, exit and the version box command.
#include "app/yarnloom_app.h"

#include <array>
#include <cstdio>

#include "app/dv_frame.h"
#include "app/main_frame.h"
#include "app/qt_translations.h"
#include "app/resources.h"
#include "app/version_info_dlg.h"
#include "app/yarnloom_doc.h"
#include "app/yarnloom_view.h"
#include "session/visit_counts.h"

namespace yarnloom {

char StartText[kStartTextBytes] = {};

namespace {

constexpr std::array kMessageMap{
    dv::MessageEntry<CMyYarnloomApp>{ID_APP_ABOUT, &CMyYarnloomApp::OnAppAbout},
    dv::MessageEntry<CMyYarnloomApp>{ID_FILE_NEW, &CMyYarnloomApp::OnFileNew},
    dv::MessageEntry<CMyYarnloomApp>{ID_FILE_OPEN, &CMyYarnloomApp::OnFileOpen},
};

// Entries of the recent-file list kept in the profile settings.
constexpr int kRecentFiles = 4;

}  // namespace

CMyYarnloomApp::CMyYarnloomApp(std::shared_ptr<dv::Dialogs> dialogs)
    : dv::Application(std::move(dialogs)) {}

bool CMyYarnloomApp::InitInstance() {
  qtTranslations_ = InstallQtJapaneseTranslations();
  LoadStdProfileSettings(kRecentFiles);
  AddDocTemplate(std::make_unique<dv::SingleDocTemplate>(
      DocumentTemplateString(), [] { return std::make_unique<CMyYarnloomDoc>(); },
      [] { return std::make_unique<CMainFrame>(); }, [] { return new CMyYarnloomView; }));
  dv::CommandLineInfo commandLine;
  ParseCommandLine(commandLine);
  if (!ProcessShellCommand(commandLine)) {
    return false;
  }
  MainWindow()->SetWindowText(ProductTitle());
  return true;
}

int CMyYarnloomApp::ExitInstance() {
  if (const CountsSaveResult saved = SaveVisitCounts(); !saved) {
    // One line on standard error in every case, so that the failure is in the session's log even
    // when no one sees the window; the user is told too, unless a signal ends the program (its
    // exit must not wait for anyone to close a message box).
    std::fprintf(stderr, "yarnloom: %s\n", saved.failure.c_str());
    if (ExitSignal() == 0) {
      GetDialogs().ShowError(nullptr, QString::fromStdString(saved.failure));
    }
  }
  return dv::Application::ExitInstance();
}

bool CMyYarnloomApp::OnCmdMsg(uint32_t id) {
  return dv::DispatchCommand<CMyYarnloomApp>(*this, kMessageMap, id) ||
         dv::Application::OnCmdMsg(id);
}

void CMyYarnloomApp::OnAppAbout() {
  CVersionInfoDlg dialog(MainWindow());
  dialog.DoModal();
}

}  // namespace yarnloom
