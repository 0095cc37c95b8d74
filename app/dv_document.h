// The document of the document/view layer: its path, title and modified mark, and the open,
// save and serialize hooks around its views.
//
// For a reader who knows Qt's Application example, where its parts are here:
//   maybeSave()      Document::SaveModified, asked by Application::MayReplaceDocument (New,
//                    Open) and by FrameWindow::closeEvent
//   setCurrentFile() Document::SetPathName + SetModifiedFlag, and the caption follows through
//                    SetTitle -> FrameWindow::OnUpdateFrameTitle
//   saveFile()       Document::DoSave -> OnSaveDocument: Serialize into an Archive, then
//                    fileio::ReplaceFile, which does what QSaveFile does (a temporary file,
//                    flushed, renamed over the old one) and says which step failed and why
//   loadFile()       Document::OnOpenDocument -> Serialize from an Archive
//   createActions()  the tables in app/resources.cpp, turned into menus by
//                    FrameWindow::BuildMenu, and keys by its accelerator filter
// The framework-style hooks that only call the base class (for example CMainFrame's
// PreCreateWindow and the version box's DoDataExchange) are kept on purpose: they are the places
// the product's classes override, and removing them would hide where a change belongs.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/dv_command.h"

namespace yarnloom::dv {

class EditView;

// The largest file Open accepts. Far above the largest story (kStoryTextBytes, 327,672 bytes), so
// any story saved earlier opens again; bounded because the view keeps the text twice (as UTF-16
// for the widget, plus the bytes and lines it needs to save the file unchanged) and lays it all
// out: 16 MiB stays a few tens of megabytes in memory and opens in about a second.
inline constexpr qint64 kMaxOpenFileBytes = qint64{16} * 1024 * 1024;

// Bytes moving between a document and a file: loading carries the file's bytes in, storing
// collects the bytes to write. A store the user calls off is aborted and writes nothing.
class Archive {
 public:
  static Archive ForLoading(std::string bytes) { return Archive(true, std::move(bytes)); }
  static Archive ForStoring() { return Archive(false, {}); }

  bool IsLoading() const { return loading_; }
  bool IsStoring() const { return !loading_; }
  const std::string& Bytes() const { return bytes_; }
  void Write(std::string bytes) { bytes_ = std::move(bytes); }
  void Abort() { aborted_ = true; }
  bool Aborted() const { return aborted_; }

 private:
  Archive(bool loading, std::string bytes) : loading_(loading), bytes_(std::move(bytes)) {}
  bool loading_;
  std::string bytes_;
  bool aborted_ = false;
};

// Reads a whole regular file of at most maxBytes bytes; a folder, FIFO or device is refused by
// what it is, before a byte is read. On failure returns nothing and sets error to the reason (the
// file's name is for the caller to add).
std::optional<std::string> ReadWholeFile(const QString& path, qint64 maxBytes, QString& error);

class Document : public CommandTarget {
 public:
  Document() = default;
  ~Document() override;

  // New: empties the path and clears the modified mark. Returns false to abandon the New.
  virtual bool OnNewDocument();
  // Open: reads the file and hands its bytes to Serialize. A file that cannot be read, or one
  // too large, is refused with a message and leaves the document and its views as they were.
  virtual bool OnOpenDocument(const QString& path);
  // Save: collects the bytes through Serialize and writes them atomically through a temporary
  // file, flushed and renamed over the old one (a failed save leaves the old file whole and says
  // which step failed and why). Reports failures; false when nothing was saved.
  virtual bool OnSaveDocument(const QString& path);
  // Moves the document's content to or from the archive. The base moves nothing.
  virtual void Serialize(Archive& archive);

  bool OnCmdMsg(uint32_t id) override;
  void OnFileSave();

  // Saves to the document's file, asking for a name when it has none. False when not saved.
  bool DoFileSave();
  // Saves to path, or to a name the user picks when path is empty.
  bool DoSave(const QString& path);
  // Offers to save changes; false when the user cancels (the pending command must not go on).
  bool SaveModified();

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }

  const QString& GetPathName() const { return pathName_; }
  // Sets the file the document belongs to, takes its name as the title and records it in the
  // recent-file list.
  void SetPathName(const QString& path);
  const QString& GetTitle() const { return title_; }
  // Sets the title and lets every frame showing the document compose its caption again.
  void SetTitle(const QString& title);

  void AddView(EditView* view);
  void RemoveView(EditView* view);
  // The head of the view list, or nullptr.
  EditView* GetFirstView() const { return views_.empty() ? nullptr : views_.front(); }

 private:
  QString pathName_;
  QString title_;
  bool modified_ = false;
  std::vector<EditView*> views_;
};

}  // namespace yarnloom::dv
