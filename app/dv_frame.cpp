// The frame window: menu and accelerators from the resources, command routing and closing.
#include "app/dv_frame.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <array>

#include "app/dv_application.h"
#include "app/dv_document.h"
#include "app/dv_edit_view.h"
#include "app/resources.h"

namespace yarnloom::dv {
namespace {

// Builds the main window around one edit view and turns menu choices and accelerator keys into
// command ids. Both end in RouteCommand, which offers the id to one target after another until one
// handles it. LoadFrame sets up the menu, the event filters and the view; until it succeeds view_
// is null, which the other methods check for. Closing lets the document save its changes first and
// then tells the application. With a single pane, both pane commands share one handler.
constexpr std::array kMessageMap{
    MessageEntry<FrameWindow>{ID_NEXT_PANE, &FrameWindow::OnNextPane},
    MessageEntry<FrameWindow>{ID_PREV_PANE, &FrameWindow::OnNextPane},
};

constexpr Qt::KeyboardModifiers kAcceleratorModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

FrameWindow::FrameWindow() = default;

FrameWindow::~FrameWindow() = default;

bool FrameWindow::PreCreateWindow(CreateStruct& /*cs*/) {
  return true;
}

bool FrameWindow::LoadFrame(const QString& title, const ViewFactory& makeView, Document* document) {
  CreateStruct cs;
  if (!PreCreateWindow(cs)) {
    return false;
  }
  title_ = title;
  setWindowTitle(title);
  setWindowIcon(QIcon(MainIconPath()));
  BuildMenu();
  installEventFilter(this);
  view_ = makeView();
  if (view_ == nullptr || !view_->Create(this, document)) {
    // A refused Create leaves the view without a parent or document, so it has to be freed here.
    // Deleting null does nothing, which covers a factory that returned no view.
    delete view_;
    view_ = nullptr;
    return false;
  }
  // Key events reach the focused widget first, and that is normally the view, so the filter has to
  // watch it as well as the frame.
  view_->installEventFilter(this);
  setCentralWidget(view_);
  view_->setFocus();
  resize(720, 560);
  return true;
}

void FrameWindow::BuildMenu() {
  for (const MenuResource& menuResource : MainMenu()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(menuResource.text));
    // The File menu starts with two separators in a row: keep each one as it stands.
    menu->setSeparatorsCollapsible(false);
    for (const MenuItemResource& item : menuResource.items) {
      // Id 0 marks a separator, so no command can use it. TranslateAccelerator relies on the same
      // rule when it returns 0 for no match.
      if (item.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(item.text));
      action->setData(item.id);
      const uint32_t id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    }
  }
}

bool FrameWindow::RouteCommand(uint32_t id) {
  if (view_ != nullptr) {
    // The first target to return true ends the search, so a view can take over a command that the
    // document, frame or application also handles.
    if (view_->OnCmdMsg(id)) {
      return true;
    }
    if (Document* document = view_->GetDocument(); document != nullptr && document->OnCmdMsg(id)) {
      return true;
    }
  }
  if (OnCmdMsg(id)) {
    return true;
  }
  Application* application = Application::Current();
  return application != nullptr && application->OnCmdMsg(id);
}

void FrameWindow::OnUpdateFrameTitle() {
  const Document* document = view_ != nullptr ? view_->GetDocument() : nullptr;
  if (document == nullptr || document->GetTitle().isEmpty()) {
    setWindowTitle(title_);
    return;
  }
  // A document titled story.txt in a window titled Editor gives the caption "story.txt - Editor".
  setWindowTitle(QStringLiteral("%1 - %2").arg(document->GetTitle(), title_));
}

bool FrameWindow::OnCmdMsg(uint32_t id) {
  return DispatchCommand<FrameWindow>(*this, kMessageMap, id);
}

void FrameWindow::OnNextPane() {
  if (view_ != nullptr) {
    view_->setFocus();
  }
}

void FrameWindow::closeEvent(QCloseEvent* event) {
  Document* document = view_ != nullptr ? view_->GetDocument() : nullptr;
  Application* current = Application::Current();
  // A non-zero ExitSignal skips the save prompt, so the window closes without waiting for an
  // answer.
  const bool ask = current == nullptr || current->ExitSignal() == 0;
  if (document != nullptr && ask && !document->SaveModified()) {
    // Ignoring the event keeps the window open, and the application is not told of a close.
    event->ignore();
    return;
  }
  event->accept();
  if (Application* application = Application::Current()) {
    application->OnMainWindowClosed();
  }
}

uint32_t FrameWindow::TranslateAccelerator(const QKeyEvent& key) {
  // The mask drops the keypad modifier that Qt adds to keypad keys, so they can match entries
  // listed without it. The four kept modifiers must match exactly: an entry for Ctrl+S does not
  // match Ctrl+Shift+S.
  const QKeyCombination pressed(key.modifiers() & kAcceleratorModifiers,
                                static_cast<Qt::Key>(key.key()));
  for (const AcceleratorResource& accelerator : MainAccelerators()) {
    if (accelerator.key == pressed) {
      return accelerator.id;
    }
  }
  return 0;
}

// Accelerators come before the widget's own key handling, as the accelerator table is the one
// list of the window's keys: a matching key is claimed at the shortcut stage, so no widget or
// shortcut acts on it, and its command is routed when the key press arrives.
bool FrameWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const uint32_t id = TranslateAccelerator(static_cast<const QKeyEvent&>(*event));
    if (id != 0) {
      event->accept();
      // The same key arrives at both stages, so routing at the first one too would run the command
      // twice.
      if (event->type() == QEvent::KeyPress) {
        RouteCommand(id);
      }
      // Stops the event even when no target handled the command. Otherwise the view would also act
      // on the key, or pass it up to the frame, where this filter would route it again.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace yarnloom::dv
