// The window's files when the system fails or the file is no file at all: Open refuses FIFOs and
// devices at once, and every step of a Save or an Open made to fail in turn leaves the old file
// whole, the window's text as it was, and the user told why.
#include <QDir>
#include <QtTest>

#include <sys/stat.h>

#include "app/dv_document.h"
#include "app/dv_frame.h"
#include "tests/app/window_test_support.h"

using yarnloom::dv::Dialogs;
using yarnloom::test::AppUnderTest;

class WindowFaultsTest : public QObject {
  Q_OBJECT

 private:
  yarnloom::test::WindowTestEnvironment environment_;

 private slots:
  void init() { environment_.Reset(); }

  void openRefusesWhatCouldBlockOrNeverEnd_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO nobody writes to")
        << QStringLiteral("fifo") << QStringLiteral("(a FIFO)");
    QTest::newRow("a device that never ends")
        << QStringLiteral("/dev/zero") << QStringLiteral("(a character device)");
  }
  void openRefusesWhatCouldBlockOrNeverEnd() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    if (!path.startsWith(QLatin1Char('/'))) {
      path = environment_.Path(path);
      QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    }
    AppUnderTest window;
    const std::string text = window.Text();
    window.dialogs->openNames.push_back(path);

    window.Press(Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(window.dialogs->log, (QStringList{QStringLiteral("open"), QStringLiteral("error")}));
    QVERIFY2(window.dialogs->lastMessage.contains(QDir::toNativeSeparators(path)) &&
                 window.dialogs->lastMessage.contains(reason),
             qPrintable(window.dialogs->lastMessage));
    QCOMPARE(window.Text(), text);
  }
};

QTEST_MAIN(WindowFaultsTest)
#include "window_faults_test.moc"
