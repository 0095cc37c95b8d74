// The document: open, save, the save prompt, path, title and modified mark.
#include "app/dv_document.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

#include "app/dv_application.h"
#include "app/dv_edit_view.h"
#include "app/dv_frame.h"
#include "app/resources.h"
#include "fileio/files.h"

namespace yarnloom::dv {
namespace {

// Moves a document's bytes to and from its file and keeps the path, title and modified mark in
// step with it. A save runs from OnFileSave through DoFileSave and DoSave to OnSaveDocument, where
// Serialize fills an archive whose bytes then replace the file. Opening runs the other way, from
// ReadWholeFile into an archive that Serialize consumes. Both clear the modified mark last,
// because SaveModified relies on it to decide whether to ask. Prompts go through the current
// Application, so one must exist before they are shown.
constexpr std::array kMessageMap{
    MessageEntry<Document>{ID_FILE_SAVE, &Document::OnFileSave},
};

Dialogs& UserDialogs() {
  return Application::Current()->GetDialogs();
}

// The view's top-level window becomes the owner of the prompt. With no view attached the result is
// null and the prompt has no parent.
QWidget* DialogParent(const Document& document) {
  EditView* view = document.GetFirstView();
  return view != nullptr ? view->window() : nullptr;
}

QString NativePath(const QString& path) {
  return QDir::toNativeSeparators(path);
}

}  // namespace

// Turns each failure status into a reason for the user. On success error is left untouched, so
// callers test the returned optional and not the string.
std::optional<std::string> ReadWholeFile(const QString& path, qint64 maxBytes, QString& error) {
  fileio::ReadResult read = fileio::ReadBoundedFile(path.toStdString(), maxBytes);
  switch (read.status) {
    case fileio::ReadResult::Status::kOk:
      return std::move(read.bytes);
    case fileio::ReadResult::Status::kMissing:
      error = QStringLiteral("ファイルがありません");
      break;
    case fileio::ReadResult::Status::kNotRegular:
      // A FIFO or a device could block or never end: refused by what it is, never read.
      error = read.kind == "a folder" ? QStringLiteral("フォルダーです")
                                      : QStringLiteral("通常のファイルではありません(%1)")
                                            .arg(QString::fromStdString(read.kind));
      break;
    case fileio::ReadResult::Status::kTooLarge:
      error = QStringLiteral("ファイルが大きすぎます(%1 バイトまで開けます)").arg(maxBytes);
      break;
    case fileio::ReadResult::Status::kFailed:
      error = QString::fromStdString(fileio::DescribeFailure(*read.failure));
      break;
  }
  return std::nullopt;
}

Document::~Document() = default;

bool Document::OnNewDocument() {
  pathName_.clear();
  SetModifiedFlag(false);
  return true;
}

bool Document::OnOpenDocument(const QString& path) {
  QString error;
  std::optional<std::string> bytes = ReadWholeFile(path, kMaxOpenFileBytes, error);
  if (!bytes) {
    // The two-argument arg fills both places in one pass, so a file name that contains %2 is not
    // mistaken for a placeholder.
    UserDialogs().ShowError(DialogParent(*this),
                            QStringLiteral("%1 を開けません。\n%2").arg(NativePath(path), error));
    return false;
  }
  Archive archive = Archive::ForLoading(std::move(*bytes));
  Serialize(archive);
  // Cleared after Serialize, so the mark ends up false even if filling the views set it. The path
  // is not touched here.
  SetModifiedFlag(false);
  return true;
}

bool Document::OnSaveDocument(const QString& path) {
  Archive archive = Archive::ForStoring();
  Serialize(archive);
  // An aborted store is the user's own choice, so it ends without a message and before the file is
  // touched.
  if (archive.Aborted()) {
    return false;
  }
  const std::optional<fileio::Failure> failure =
      fileio::ReplaceFile(path.toStdString(), archive.Bytes());
  // A failure at any step but the folder flush counts as not saved: the modified mark stays set
  // and the caller gets false.
  if (failure && failure->step != fileio::Step::kSyncFolder) {
    UserDialogs().ShowError(
        DialogParent(*this),
        QStringLiteral("%1 に保存できません。元のファイルはそのままです。\n%2")
            .arg(NativePath(path), QString::fromStdString(fileio::DescribeFailure(*failure))));
    return false;
  }
  if (failure) {
    // The new file is in place and whole; only the folder's flush failed, so a power cut could
    // still bring the old file back.
    UserDialogs().ShowError(
        DialogParent(*this),
        QStringLiteral("%1 を保存しましたが、ディスクへの書き出しを確かめられませんでした。\n%2")
            .arg(NativePath(path), QString::fromStdString(fileio::DescribeFailure(*failure))));
  }
  SetModifiedFlag(false);
  return true;
}

void Document::Serialize(Archive& /*archive*/) {}

bool Document::OnCmdMsg(uint32_t id) {
  return DispatchCommand<Document>(*this, kMessageMap, id);
}

void Document::OnFileSave() {
  DoFileSave();
}

bool Document::DoFileSave() {
  return DoSave(pathName_);
}

bool Document::DoSave(const QString& path) {
  QString target = path;
  if (target.isEmpty()) {
    target = UserDialogs().AskSaveFileName(DialogParent(*this), title_);
    if (target.isEmpty()) {
      return false;
    }
  }
  if (!OnSaveDocument(target)) {
    return false;
  }
  // The path changes only after the write succeeded, so a failed save under a new name keeps the
  // old one. Saving to the current path skips the title and recent-file updates.
  if (target != pathName_) {
    SetPathName(target);
  }
  return true;
}

bool Document::SaveModified() {
  if (!IsModified()) {
    return true;
  }
  switch (UserDialogs().AskSaveChanges(DialogParent(*this), title_)) {
    case Dialogs::SaveChoice::kSave:
      // Choosing to save can still give false, when the name prompt is cancelled or the write
      // fails. The pending command then stops and the changes stay in memory.
      return DoFileSave();
    case Dialogs::SaveChoice::kDiscard:
      return true;
    case Dialogs::SaveChoice::kCancel:
      return false;
  }
  return false;
}

void Document::SetPathName(const QString& path) {
  // Stored as an absolute path, so later saves do not depend on the working directory: story.txt
  // set while in /work becomes /work/story.txt, with the title story.txt.
  pathName_ = QFileInfo(path).absoluteFilePath();
  SetTitle(QFileInfo(path).fileName());
  Application::Current()->AddToRecentFileList(pathName_);
}

void Document::SetTitle(const QString& title) {
  title_ = title;
  for (EditView* view : views_) {
    if (FrameWindow* frame = view->GetParentFrame()) {
      frame->OnUpdateFrameTitle();
    }
  }
}

void Document::AddView(EditView* view) {
  views_.push_back(view);
}

void Document::RemoveView(EditView* view) {
  // The list does not own its views. Removing one that was never added does nothing.
  std::erase(views_, view);
}

}  // namespace yarnloom::dv
