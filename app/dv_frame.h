// The frame window: menu bar, accelerators, caption, and the edit view filling its client area.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>

#include "app/dv_command.h"

namespace yarnloom::dv {

class Document;
class EditView;
struct CreateStruct;

class FrameWindow : public QMainWindow, public CommandTarget {
 public:
  using ViewFactory = std::function<EditView*()>;

  FrameWindow();
  ~FrameWindow() override;

  // Fills in the creation parameters; the base keeps the defaults.
  virtual bool PreCreateWindow(CreateStruct& cs);

  // Builds the frame from the main frame's resources (menu, accelerators, icon) with the window
  // title title, then constructs the view and creates it for document. False on failure.
  bool LoadFrame(const QString& title, const ViewFactory& makeView, Document* document);

  // Offers a command to the view, the document, this frame and the application, in that order.
  // False when none of them handles it.
  bool RouteCommand(uint32_t id);

  EditView* GetActiveView() const { return view_; }
  const QString& WindowTitle() const { return title_; }

  // Composes the caption from the document's title and the window title.
  void OnUpdateFrameTitle();
  // Sets the caption as it stands.
  void SetWindowText(const QString& caption) { setWindowTitle(caption); }

  bool OnCmdMsg(uint32_t id) override;
  // The frame has one pane: the view keeps the focus.
  void OnNextPane();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  // The accelerator's command for a key press, or 0.
  static uint32_t TranslateAccelerator(const QKeyEvent& key);

  EditView* view_ = nullptr;
  QString title_;
};

}  // namespace yarnloom::dv
