// The edit view: one multi-line text field holding the document's whole text.
//
// The text the view shows is Unicode, but the document's text is code page 932 bytes and stays
// so: the view converts with our codec at its edge and keeps what it needs to hand back exactly
// the bytes it was given. Text the program sets never counts as a change; the user's edits mark
// the document modified.
#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/display_text.h"
#include "app/dv_command.h"

class QPainter;

namespace yarnloom::dv {

class Archive;
class Document;
class FrameWindow;

// Window style bits a view's PreCreateWindow may change before the view's window is made.
inline constexpr uint32_t kStyleAutoHScroll = 0x00000080;  // scroll sideways instead of wrapping
inline constexpr uint32_t kStyleHScroll = 0x00100000;      // a horizontal scroll bar
inline constexpr uint32_t kStyleVScroll = 0x00200000;      // a vertical scroll bar

struct CreateStruct {
  uint32_t style = 0;
};

class EditView : public QPlainTextEdit, public CommandTarget {
 public:
  EditView();
  ~EditView() override;

  // Fills in the creation parameters; the base gives an edit field that scrolls both ways.
  virtual bool PreCreateWindow(CreateStruct& cs);
  // Draws over the edit field after it has drawn itself.
  virtual void OnDraw(QPainter& painter) = 0;

  // Makes the view's window inside parent, attached to document. False when PreCreateWindow
  // refuses.
  bool Create(FrameWindow* parent, Document* document);

  // Replaces the whole text with code page 932 bytes. Not a change by the user: the document's
  // modified mark stays as it is and undo starts afresh.
  void SetWindowText(std::string_view cp932);
  // The whole text as code page 932 bytes: exactly the bytes last set when the user has not
  // edited since, otherwise the edited text with each line's original line end.
  EncodedText GetWindowTextBytes() const;
  // Loading: the archive's bytes become the text. Storing: the text's bytes go into the archive;
  // characters code page 932 cannot hold are reported and the user chooses to save them as "?"
  // or to abort the store.
  void SerializeRaw(Archive& archive);

  Document* GetDocument() const { return document_; }
  FrameWindow* GetParentFrame() const { return frame_; }

  bool OnCmdMsg(uint32_t id) override;
  void OnEditCopy() { copy(); }
  void OnEditCut() { cut(); }
  void OnEditPaste() { paste(); }
  void OnEditUndo() { undo(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnContentsChanged();

  Document* document_ = nullptr;
  FrameWindow* frame_ = nullptr;
  std::string setBytes_;   // the bytes last set by the program
  DisplayLines setLines_;  // the same, as lines with their line ends
  bool settingText_ = false;
  bool editedSinceSet_ = false;
};

}  // namespace yarnloom::dv
