// Files through the window: opened and saved byte for byte, whatever they hold, and edits that
// keep every line's own line end.
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

#include <string>
#include <utility>
#include <vector>

#include "app/dv_document.h"
#include "app/dv_edit_view.h"
#include "tests/app/window_test_support.h"

using yarnloom::test::AppUnderTest;

Q_DECLARE_METATYPE(std::string)

namespace {

// Every two-byte sequence: each lead byte (0x81-0x9F, 0xE0-0xFC) with each trail byte (0x40-0x7E,
// 0x80-0xFC), 11,280 pairs, valid, unassigned and duplicate codes alike. With lineEnd, a line
// end follows each lead byte's row.
std::string EveryPair(const std::string& lineEnd) {
  std::string bytes;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) {
      continue;
    }
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) {
        continue;
      }
      bytes += static_cast<char>(lead);
      bytes += static_cast<char>(trail);
    }
    bytes += lineEnd;
  }
  return bytes;
}

std::string EveryByte() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

// Each case twice: saved as opened, and saved after an edit that was taken back.
void AddHostileRows() {
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<bool>("edited");
  const auto sjis = [](const char* utf8) { return yarnloom::test::Cp932(utf8); };
  std::vector<std::pair<const char*, std::string>> cases;
  cases.emplace_back("CR LF", sjis("一行目\r\n二行目\r\n"));
  cases.emplace_back("LF alone", sjis("一行目\n二行目\n"));
  cases.emplace_back("lone CR", sjis("一行目\r二行目\r"));
  cases.emplace_back("mixed line ends", sjis("a\r\nb\nc\rd\r\n\n\r"));
  cases.emplace_back("CR CR LF", std::string("a\r\r\nb\n\r\n"));
  cases.emplace_back("no final line end", sjis("一行目\r\n最後の行"));
  cases.emplace_back("empty file", std::string());
  cases.emplace_back("only line ends", std::string("\r\n\n\r\r\n\n\n"));
  cases.emplace_back("bytes with no character", std::string("\x80\xA0\xFD\xFE\xFF"));
  cases.emplace_back("lone lead byte at the end", sjis("あ") + "\x81");
  cases.emplace_back("lead bytes before line ends", std::string("\x81\r\n\x9F\n\xE0\r\xFC"));
  cases.emplace_back("lead bytes before bytes that cannot trail",
                     std::string("\x81\x20\x81\x7F\xE0\x0A\xFC\xFD"));
  // The same character under NEC and IBM codes, and in JIS X 0208: each keeps its own bytes.
  cases.emplace_back("duplicate NEC and IBM codes",
                     std::string("\x81\xE6\x87\x9A\xFA\x5B\x81\xE0\x87\x90\x81\xCA\xEE\xF9\xFA\x54"
                                 "\x87\x54\xFA\x4A\xED\x40\xFA\x5C"));
  cases.emplace_back("control bytes", std::string("\x01\x02\x08\x09\x0B\x0C\x1B\x1F\x7F", 9) +
                                          std::string(1, '\0') + "x");
  cases.emplace_back("user-defined area", std::string("\xF0\x40\xF9\xFC\r\n"));
  cases.emplace_back("half-width katakana", std::string("\xB1\xB2\xDF\xA1\r\n"));
  cases.emplace_back("every byte", EveryByte());
  cases.emplace_back("every two-byte sequence", EveryPair(""));
  cases.emplace_back("every two-byte sequence, a row a line", EveryPair("\r\n"));
  for (const auto& [name, bytes] : cases) {
    QTest::addRow("%s, as opened", name) << bytes << false;
    QTest::addRow("%s, edited and restored", name) << bytes << true;
  }
}

// Opens path with Ctrl+O.
void Open(AppUnderTest& window, const QString& path) {
  window.dialogs->openNames.push_back(path);
  window.Press(Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(window.dialogs->log, QStringList{QStringLiteral("open")});
  window.dialogs->log.clear();
}

void MoveTo(const AppUnderTest& window, int line, int column) {
  const QTextBlock block = window.View()->document()->findBlockByNumber(line);
  QVERIFY(block.isValid());
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + (column < 0 ? block.length() - 1 : column));
  window.View()->setTextCursor(cursor);
}

// Plays keys on the view: "\n" Enter, "\v" Shift+Enter (a soft line break), "\b" Backspace,
// "\x7f" Delete, "\x01" selects to the start of the next line; anything else is typed.
void PlayKeys(const AppUnderTest& window, const QString& keys) {
  for (QChar key : keys) {
    switch (key.unicode()) {
      case u'\n':
        window.Press(Qt::Key_Return);
        break;
      case u'\v':
        window.Press(Qt::Key_Return, Qt::ShiftModifier);
        break;
      case u'\b':
        window.Press(Qt::Key_Backspace);
        break;
      case 0x7F:
        window.Press(Qt::Key_Delete);
        break;
      case 0x01: {
        QTextCursor cursor = window.View()->textCursor();
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        window.View()->setTextCursor(cursor);
        break;
      }
      default:
        QTest::keyClick(window.View(), key.toLatin1());
    }
  }
}

}  // namespace

class WindowFilesTest : public QObject {
  Q_OBJECT

 private:
  yarnloom::test::WindowTestEnvironment environment_;

 private slots:
  void init() { environment_.Reset(); }

  // Saved as opened, and saved after an edit that was taken back: then the text is encoded again
  // from what the widget holds, so the widget must have kept every character and every line end
  // must come back.
  void openedFileSavesUnchanged_data() { AddHostileRows(); }
  void openedFileSavesUnchanged() {
    QFETCH(std::string, bytes);
    QFETCH(bool, edited);
    const QString path = environment_.Path(QStringLiteral("hostile.txt"));
    yarnloom::test::WriteBytes(path, bytes);
    AppUnderTest window;
    Open(window, path);
    QVERIFY(!window.Doc()->IsModified());
    if (edited) {
      MoveTo(window, 0, 0);
      PlayKeys(window, QStringLiteral("Z\b"));
      QVERIFY(window.Doc()->IsModified());
    }
    QFile::remove(path);

    window.Press(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(window.dialogs->log, QStringList());
    QCOMPARE(QByteArray::fromStdString(yarnloom::test::ReadBytes(path)),
             QByteArray::fromStdString(bytes));
  }

  void editsKeepEachLinesEnd_data() {
    QTest::addColumn<std::string>("before");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");  // -1: the end of the line
    QTest::addColumn<QString>("keys");
    QTest::addColumn<std::string>("after");
    const std::string mixed = "a\r\nb\nc\rd";
    QTest::newRow("typing inside a line")
        << mixed << 1 << -1 << QStringLiteral("X") << std::string("a\r\nbX\nc\rd");
    QTest::newRow("a new line in the middle")
        << mixed << 0 << -1 << QStringLiteral("\nn") << std::string("a\r\nn\r\nb\nc\rd");
    QTest::newRow("a line removed")
        << mixed << 1 << 0 << QStringLiteral("\x01\x7f") << std::string("a\r\nc\rd");
    QTest::newRow("two lines joined")
        << mixed << 2 << 0 << QStringLiteral("\b") << std::string("a\r\nbc\rd");
    QTest::newRow("a new last line takes the most used end")
        << std::string("x\ny\r\nz\nv") << 3 << -1 << QStringLiteral("\nw")
        << std::string("x\ny\r\nz\nv\nw");
    QTest::newRow("typing after the final line end")
        << std::string("x\ny\n") << 2 << 0 << QStringLiteral("z") << std::string("x\ny\nz");
    QTest::newRow("a soft line break is a line end")
        << std::string("p\r\nq\r\n") << 0 << -1 << QStringLiteral("\vr")
        << std::string("p\r\nr\r\nq\r\n");
    QTest::newRow("bytes with no character beside an edit")
        << std::string("\x81\r\n\xFF\n") << 1 << -1 << QStringLiteral("X")
        << std::string("\x81\r\n\xFFX\n");
    QTest::newRow("a single line gets CR LF")
        << std::string("one") << 0 << -1 << QStringLiteral("\ntwo") << std::string("one\r\ntwo");
  }
  void editsKeepEachLinesEnd() {
    QFETCH(std::string, before);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(std::string, after);
    const QString path = environment_.Path(QStringLiteral("edited.txt"));
    yarnloom::test::WriteBytes(path, before);
    AppUnderTest window;
    Open(window, path);
    MoveTo(window, line, column);
    PlayKeys(window, keys);

    window.Press(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(window.dialogs->log, QStringList());
    QCOMPARE(QByteArray::fromStdString(yarnloom::test::ReadBytes(path)),
             QByteArray::fromStdString(after));
    QVERIFY(!window.Doc()->IsModified());
  }
};

QTEST_MAIN(WindowFilesTest)
#include "window_files_test.moc"
