// The edit view: the text field, its conversion at the edge, and the edit commands.
#include "app/dv_edit_view.h"

#include <QFont>
#include <QPainter>
#include <QTextBlock>

#include <array>

#include "app/dv_application.h"
#include "app/dv_document.h"
#include "app/dv_frame.h"
#include "app/resources.h"

namespace yarnloom::dv {
namespace {

// Shows code page 932 text in a Qt text field and turns it back into bytes when the document is
// stored. SetWindowText keeps the given bytes and their decoded lines beside the widget;
// GetWindowTextBytes returns those bytes or encodes the widget's lines, depending on whether an
// edit came in between. The contentsChanged signal tells the two cases apart, with settingText_
// hiding the program's own changes. Create attaches the view to its frame and document, and the
// destructor detaches it from the document.
constexpr std::array kMessageMap{
    MessageEntry<EditView>{ID_EDIT_COPY, &EditView::OnEditCopy},
    MessageEntry<EditView>{ID_EDIT_CUT, &EditView::OnEditCut},
    MessageEntry<EditView>{ID_EDIT_PASTE, &EditView::OnEditPaste},
    MessageEntry<EditView>{ID_EDIT_UNDO, &EditView::OnEditUndo},
};

// An edit field with scroll bars both ways that scrolls sideways rather than wrapping lines.
constexpr uint32_t kDefaultStyle = kStyleHScroll | kStyleVScroll | kStyleAutoHScroll;

// Each text block is one line, and its text leaves out the separator, so the original line ends
// have to come from setLines_. An empty document still has one block and gives one empty line.
std::vector<QString> WidgetLines(const QTextDocument& document) {
  std::vector<QString> lines;
  lines.reserve(static_cast<std::size_t>(document.blockCount()));
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    lines.push_back(block.text());
  }
  return lines;
}

QString DescribeCodePoint(char32_t codePoint) {
  // Control characters below U+0020, surrogates and values past U+10FFFF are shown by number
  // alone, as they have no character to display.
  const bool printable =
      codePoint >= 0x20 && codePoint < 0x110000 && !(codePoint >= 0xD800 && codePoint < 0xE000);
  // Pads to at least four hex digits: 0xE9 gives U+00E9, while 0x1F600 gives U+1F600.
  const QString hex =
      QStringLiteral("U+%1").arg(static_cast<uint>(codePoint), 4, 16, QLatin1Char('0')).toUpper();
  if (!printable) {
    return hex;
  }
  const char32_t units[] = {codePoint};
  return QStringLiteral("「%1」%2").arg(QString::fromUcs4(units, 1), hex);
}

}  // namespace

EditView::EditView() {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("Noto Sans CJK JP")});
  font.setPointSize(11);
  setFont(font);
  connect(document(), &QTextDocument::contentsChanged, this, [this] { OnContentsChanged(); });
}

EditView::~EditView() {
  // document_ stays null until Create gets past PreCreateWindow, so a refused view has nothing to
  // detach from.
  if (document_ != nullptr) {
    document_->RemoveView(this);
  }
}

bool EditView::PreCreateWindow(CreateStruct& cs) {
  cs.style = kDefaultStyle;
  return true;
}

bool EditView::Create(FrameWindow* parent, Document* document) {
  CreateStruct cs;
  if (!PreCreateWindow(cs)) {
    return false;
  }
  // Without a horizontal scroll bar nothing shows text beyond the right edge, so without
  // automatic sideways scrolling lines wrap at the window's width.
  setHorizontalScrollBarPolicy((cs.style & kStyleHScroll) != 0 ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy((cs.style & kStyleVScroll) != 0 ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
  if ((cs.style & kStyleAutoHScroll) != 0) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
  } else {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Japanese has no spaces between words: break anywhere a word does not fit.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
  setParent(parent);
  frame_ = parent;
  document_ = document;
  document_->AddView(this);
  return true;
}

void EditView::SetWindowText(std::string_view cp932) {
  setBytes_.assign(cp932.data(), cp932.size());
  setLines_ = DecodeForDisplay(cp932);
  // setPlainText emits contentsChanged before it returns, so the flag must be up around the call.
  // Without it, loading a file would mark the document modified.
  settingText_ = true;
  setPlainText(JoinForWidget(setLines_));
  settingText_ = false;
  editedSinceSet_ = false;
}

EncodedText EditView::GetWindowTextBytes() const {
  // Unedited text bypasses the encoder, so even bytes that would not survive a round trip come
  // back unchanged. Undoing every edit still counts as edited, and storing does not reset the
  // flag; only SetWindowText does.
  if (!editedSinceSet_) {
    return EncodedText{setBytes_, 0, 0};
  }
  return EncodeFromDisplay(WidgetLines(*document()), setLines_);
}

void EditView::SerializeRaw(Archive& archive) {
  if (archive.IsLoading()) {
    SetWindowText(archive.Bytes());
    return;
  }
  EncodedText text = GetWindowTextBytes();
  // The question comes before anything is written to the archive. Answering no marks it aborted,
  // which makes OnSaveDocument return before it replaces the file.
  if (text.unmappableCount > 0) {
    const QString question =
        QStringLiteral(
            "%1 個の文字はシフト JIS (コードページ 932) で保存できません(最初の文字: %2)。\n"
            "これらを「?」に置き換えて保存しますか?")
            .arg(text.unmappableCount)
            .arg(DescribeCodePoint(text.firstUnmappable));
    if (!Application::Current()->GetDialogs().AskYesNo(window(), question)) {
      archive.Abort();
      return;
    }
  }
  archive.Write(std::move(text.bytes));
}

bool EditView::OnCmdMsg(uint32_t id) {
  return DispatchCommand<EditView>(*this, kMessageMap, id);
}

void EditView::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  // A scroll area's content is painted on its viewport, so the painter opens there and not on the
  // view itself. It comes after the base call so that OnDraw lands on top of the text.
  QPainter painter(viewport());
  OnDraw(painter);
}

void EditView::OnContentsChanged() {
  if (settingText_) {
    return;
  }
  editedSinceSet_ = true;
  if (document_ != nullptr) {
    document_->SetModifiedFlag(true);
  }
}

}  // namespace yarnloom::dv
