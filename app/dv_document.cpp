// The document: open, save, the save prompt, path, title and modified mark.
#include "app/dv_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>

#include "app/dv_application.h"
#include "app/dv_edit_view.h"
#include "app/dv_frame.h"
#include "app/resources.h"

namespace yarnloom::dv {
namespace {

constexpr std::array kMessageMap{
    MessageEntry<Document>{ID_FILE_SAVE, &Document::OnFileSave},
};

Dialogs& UserDialogs() {
  return Application::Current()->GetDialogs();
}

QWidget* DialogParent(const Document& document) {
  EditView* view = document.GetFirstView();
  return view != nullptr ? view->window() : nullptr;
}

QString NativePath(const QString& path) {
  return QDir::toNativeSeparators(path);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const QString& path, qint64 maxBytes, QString& error) {
  const QFileInfo info(path);
  if (info.isDir()) {
    error = QStringLiteral("フォルダーです");
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return std::nullopt;
  }
  const QString tooLarge =
      QStringLiteral("ファイルが大きすぎます(%1 バイトまで開けます)").arg(maxBytes);
  if (!file.isSequential() && file.size() > maxBytes) {
    error = tooLarge;
    return std::nullopt;
  }
  // Read to the end rather than trusting the size: the file may grow, or be a device or pipe.
  std::string bytes;
  std::array<char, 65536> chunk{};
  while (true) {
    const qint64 got = file.read(chunk.data(), static_cast<qint64>(chunk.size()));
    if (got < 0) {
      error = file.errorString();
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    if (static_cast<qint64>(bytes.size()) + got > maxBytes) {
      error = tooLarge;
      return std::nullopt;
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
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
    UserDialogs().ShowError(DialogParent(*this),
                            QStringLiteral("%1 を開けません。\n%2").arg(NativePath(path), error));
    return false;
  }
  Archive archive = Archive::ForLoading(std::move(*bytes));
  Serialize(archive);
  SetModifiedFlag(false);
  return true;
}

bool Document::OnSaveDocument(const QString& path) {
  Archive archive = Archive::ForStoring();
  Serialize(archive);
  if (archive.Aborted()) {
    return false;
  }
  QSaveFile file(path);
  const std::string& bytes = archive.Bytes();
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
  if (!written) {
    UserDialogs().ShowError(
        DialogParent(*this),
        QStringLiteral("%1 に保存できません。\n%2").arg(NativePath(path), file.errorString()));
    return false;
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
      return DoFileSave();
    case Dialogs::SaveChoice::kDiscard:
      return true;
    case Dialogs::SaveChoice::kCancel:
      return false;
  }
  return false;
}

void Document::SetPathName(const QString& path) {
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
  std::erase(views_, view);
}

}  // namespace yarnloom::dv
