// The questions and messages the document/view layer puts to the user, and modal dialogs built
// from a dialog resource.
//
// Every prompt goes through one Dialogs object owned by the application, so tests can answer the
// prompts themselves instead of a person.
#pragma once

#include <QDialog>
#include <QString>

#include "app/resources.h"

class QWidget;

namespace yarnloom::dv {

class Dialogs {
 public:
  enum class SaveChoice { kSave, kDiscard, kCancel };

  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  // Before New, Open and exit when the document named title has changes.
  virtual SaveChoice AskSaveChanges(QWidget* parent, const QString& title) = 0;
  // A file to open; empty when the user cancels.
  virtual QString AskOpenFileName(QWidget* parent) = 0;
  // A file to save to, proposing proposed; empty when the user cancels.
  virtual QString AskSaveFileName(QWidget* parent, const QString& proposed) = 0;
  // A yes/no question; true for yes.
  virtual bool AskYesNo(QWidget* parent, const QString& question) = 0;
  // A failure the user should know about.
  virtual void ShowError(QWidget* parent, const QString& message) = 0;
  // Runs dialog modally; returns its result code.
  virtual int RunModal(QDialog& dialog) = 0;
};

// The real thing: Qt's file dialogs and message boxes, captioned with the application's name.
class QtDialogs final : public Dialogs {
 public:
  SaveChoice AskSaveChanges(QWidget* parent, const QString& title) override;
  QString AskOpenFileName(QWidget* parent) override;
  QString AskSaveFileName(QWidget* parent, const QString& proposed) override;
  bool AskYesNo(QWidget* parent, const QString& question) override;
  void ShowError(QWidget* parent, const QString& message) override;
  int RunModal(QDialog& dialog) override;
};

// A modal dialog laid out from a dialog resource (positions in dialog units of its font).
class ModalDialog : public QDialog {
 public:
  explicit ModalDialog(const DialogResource& resource, QWidget* parent = nullptr);

  // Shows the dialog modally through the application's Dialogs; returns the result code.
  int DoModal();

 protected:
  // Moves data between the dialog's controls and its members: saving is false before the
  // dialog shows and true after OK. The base exchanges nothing.
  virtual void DoDataExchange(bool saving);
};

}  // namespace yarnloom::dv
