// The application: start-up (Qt's texts in Japanese, one story before the window shows) and exit
// (the counts saved).
#pragma once

#include <QTranslator>

#include <memory>

#include "app/dv_application.h"
#include "base/limits.h"

namespace yarnloom {

// The start-scene name given to every run; New, Open and Save empty it and nothing fills it, so
// every run starts from scene 1 — intended; pinned by tests/app/window_commands_test.cpp
// startTextIsEmptiedByNewOpenAndSave.
extern char StartText[kStartTextBytes];

class CMyYarnloomApp : public dv::Application {
 public:
  explicit CMyYarnloomApp(std::shared_ptr<dv::Dialogs> dialogs = nullptr);

  bool InitInstance() override;
  int ExitInstance() override;
  bool OnCmdMsg(uint32_t id) override;

  void OnAppAbout();

 private:
  // Qt's own texts in Japanese, for as long as the application lives.
  std::unique_ptr<QTranslator> qtTranslations_;
};

}  // namespace yarnloom
