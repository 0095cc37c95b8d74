// Qt's file dialogs and message boxes behind the layer's prompts, and resource-built dialogs.
#include "app/dv_dialogs.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/dv_application.h"

namespace yarnloom::dv {
namespace {

// Answers the layer's prompts with Qt's message boxes and file dialogs, and builds modal dialogs
// from resource descriptions. The ModalDialog constructor converts dialog units to pixels for the
// resource's font and creates the controls in resource order. DoModal then fills the controls,
// runs the dialog through the application's Dialogs object, so a substitute can answer it, and
// reads the data back only on acceptance. An Application must therefore exist before DoModal is
// called.
QString Caption() {
  return LoadResourceString(kAppNameString);
}

// Pixels per dialog unit for a font: a quarter of the average Latin letter's width across, an
// eighth of the line height down.
struct DialogUnits {
  explicit DialogUnits(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    x = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
    y = metrics.height() / 8.0;
  }
  QRect Rect(int left, int top, int width, int height) const {
    return QRect(qRound(left * x), qRound(top * y), qRound(width * x), qRound(height * y));
  }
  double x = 1;
  double y = 1;
};

// Each widget is a child of the dialog, which deletes it; the caller only positions it.
QWidget* CreateControl(const DialogControlResource& control, QDialog& dialog) {
  const QString text = QString::fromUtf8(control.text);
  switch (control.kind) {
    case DialogControlResource::Kind::kIcon: {
      auto* label = new QLabel(&dialog);
      // For an icon the control's text names the image instead of being shown. The 32-pixel image
      // is then scaled to the control's rectangle.
      label->setPixmap(QIcon(text).pixmap(32, 32));
      label->setScaledContents(true);
      return label;
    }
    case DialogControlResource::Kind::kStatic: {
      auto* label = new QLabel(text, &dialog);
      // Without this, QLabel would guess the format and could render text that looks like markup.
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case DialogControlResource::Kind::kDefaultButton: {
      auto* button = new QPushButton(text, &dialog);
      button->setDefault(true);
      // The identifier decides the result, not the button kind: any default button other than OK
      // rejects, and DoModal then reads no data back.
      const int resultCode = control.id == kOkButtonId ? QDialog::Accepted : QDialog::Rejected;
      QObject::connect(button, &QPushButton::clicked, &dialog,
                       [&dialog, resultCode] { dialog.done(resultCode); });
      return button;
    }
  }
  return nullptr;
}

}  // namespace

Dialogs::SaveChoice QtDialogs::AskSaveChanges(QWidget* parent, const QString& title) {
  const auto answer = QMessageBox::question(
      parent, Caption(), QStringLiteral("%1 への変更を保存しますか?").arg(title),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) {
    return SaveChoice::kSave;
  }
  // Anything but Save or Discard counts as Cancel, including closing the box with Escape, so
  // dismissing the question never discards changes.
  return answer == QMessageBox::Discard ? SaveChoice::kDiscard : SaveChoice::kCancel;
}

QString QtDialogs::AskOpenFileName(QWidget* parent) {
  // Returns an empty string when the user cancels, which OnFileOpen takes as a reason to stop.
  return QFileDialog::getOpenFileName(parent, QStringLiteral("開く"));
}

QString QtDialogs::AskSaveFileName(QWidget* parent, const QString& proposed) {
  return QFileDialog::getSaveFileName(parent, QStringLiteral("名前を付けて保存"), proposed);
}

bool QtDialogs::AskYesNo(QWidget* parent, const QString& question) {
  // No is the default button, so pressing Enter without choosing does not confirm.
  return QMessageBox::question(parent, Caption(), question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::ShowError(QWidget* parent, const QString& message) {
  QMessageBox::warning(parent, Caption(), message);
}

int QtDialogs::RunModal(QDialog& dialog) {
  return dialog.exec();
}

ModalDialog::ModalDialog(const DialogResource& resource, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(resource.caption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QFont font;
  font.setFamilies({QString::fromUtf8(resource.fontFace), QStringLiteral("IPAPGothic"),
                    QStringLiteral("IPAGothic")});
  font.setPointSize(resource.fontPoints);
  setFont(font);
  // Measured from the font just set, so that the layout grows and shrinks with the text.
  const DialogUnits units(font);
  const QRect frame = units.Rect(resource.x, resource.y, resource.width, resource.height);
  // Only the size of the scaled rectangle is used; the resource's x and y do not place the window.
  setFixedSize(frame.size());
  QWidget* previous = nullptr;
  for (const DialogControlResource& control : resource.controls) {
    QWidget* widget = CreateControl(control, *this);
    widget->setGeometry(units.Rect(control.x, control.y, control.width, control.height));
    if (previous != nullptr) {
      // Chains neighbours so that Tab follows resource order: controls A, B, C are linked A to B,
      // then B to C.
      setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

int ModalDialog::DoModal() {
  // False moves data into the controls, true moves it out. A rejected dialog skips the second
  // call, so the caller's values stay as they were.
  DoDataExchange(false);
  const int result = Application::Current()->GetDialogs().RunModal(*this);
  if (result == QDialog::Accepted) {
    DoDataExchange(true);
  }
  return result;
}

void ModalDialog::DoDataExchange(bool /*saving*/) {}

}  // namespace yarnloom::dv
