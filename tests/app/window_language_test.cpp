// Qt's own texts in the window's prompts (standard buttons, file dialogs) are Japanese, as ours
// are.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/dv_dialogs.h"
#include "app/dv_frame.h"
#include "app/qt_translations.h"
#include "tests/app/window_test_support.h"

using yarnloom::test::AppUnderTest;

namespace {

// Opens real Qt dialogs and checks the words on their buttons, which the scripted dialogs of other
// window tests cannot show. A prompt blocks its caller, so a timer started beforehand runs inside
// the prompt's own event loop, reads the buttons and rejects the dialog, which lets the call
// return. An AppUnderTest must be alive meanwhile, because the Japanese translations are in force
// just as long as it is. The last test checks that they go away with it.
enum class Prompt { kSaveChanges, kYesNo, kOpenFile, kSaveFile };

// Puts the prompt up through Qt's real dialogs and returns the texts of its push buttons, read as
// soon as it shows; the prompt is then dismissed as with Escape.
QStringList ButtonTexts(Prompt prompt, QWidget* parent) {
  QStringList texts;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Null until the prompt is up; the timer then simply tries again 10 ms later.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      return;
    }
    // Stopped before the dialog is dismissed, so a further tick cannot read another widget or add
    // the texts twice.
    poll.stop();
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->isVisible()) {
        // The mnemonic mark is dropped so that "&Save" compares equal to "Save" in the list of
        // English texts.
        texts.append(QString(button->text()).remove(QLatin1Char('&')));
      }
    }
    dialog->reject();
  });
  // Has to start before the prompt goes up, since the calls below do not return until the dialog
  // is closed.
  poll.start();
  yarnloom::dv::QtDialogs dialogs;
  switch (prompt) {
    case Prompt::kSaveChanges:
      dialogs.AskSaveChanges(parent, QStringLiteral("無題"));
      break;
    case Prompt::kYesNo:
      dialogs.AskYesNo(parent, QStringLiteral("保存しますか?"));
      break;
    case Prompt::kOpenFile:
      dialogs.AskOpenFileName(parent);
      break;
    case Prompt::kSaveFile:
      dialogs.AskSaveFileName(parent, QStringLiteral("story.txt"));
      break;
  }
  return texts;
}

// One UTF-16 unit from 0x3000 up is enough; kana begin at 0x3040 and the common kanji at 0x4E00.
// So "保存(S)" passes despite its Latin letter, while "Cancel" fails.
bool HasJapanese(const QString& text) {
  for (QChar character : text) {
    if (character.unicode() >= 0x3000) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Lets QtTest carry the enum in a data column. The macro must stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Prompt)

class WindowLanguageTest : public QObject {
  Q_OBJECT

 private:
  yarnloom::test::WindowTestEnvironment environment_;

 private slots:
  // Runs once, before the tests. If it fails, QtTest skips them, so a machine without the
  // translation file gives one clear message instead of a failure for each prompt.
  void initTestCase() {
    const QString file = yarnloom::QtTranslationsFolder() + QLatin1Char('/') +
                         QLatin1String(yarnloom::kQtJapaneseTranslations) + QStringLiteral(".qm");
    QVERIFY2(QFile::exists(file),
             qPrintable(file + QStringLiteral(" is missing (Debian: qt6-translations-l10n)")));
  }

  void init() { environment_.Reset(); }

  void promptButtonsAreJapanese_data() {
    QTest::addColumn<Prompt>("prompt");
    QTest::addColumn<QStringList>("english");
    // The last text is another label that a platform theme may give the Discard button.
    QTest::newRow("save prompt") << Prompt::kSaveChanges
                                 << QStringList{"Save", "Discard", "Cancel",
                                                "Close without Saving"};
    QTest::newRow("yes/no question") << Prompt::kYesNo << QStringList{"Yes", "No"};
    QTest::newRow("open dialog") << Prompt::kOpenFile << QStringList{"Open", "Cancel"};
    QTest::newRow("save dialog") << Prompt::kSaveFile << QStringList{"Save", "Cancel"};
  }

  void promptButtonsAreJapanese() {
    QFETCH(Prompt, prompt);
    QFETCH(QStringList, english);
    AppUnderTest window;
    QVERIFY(window.started);
    const QStringList texts = ButtonTexts(prompt, window.app->MainWindow());
    // Without this, an empty list would pass the loop below with nothing checked.
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join(QLatin1Char('|'))));
    for (const QString& text : texts) {
      QVERIFY2(!english.contains(text), qPrintable(text));
      QVERIFY2(HasJapanese(text), qPrintable(text));
    }
  }

  void translationsLeaveWithTheApplication() {
    {
      AppUnderTest window;
      QVERIFY(window.started);
      QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
               QStringLiteral("キャンセル"));
    }
    // With the translator gone, translate() returns its source text. A translator left installed
    // would still give the Japanese word here.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  }
};

QTEST_MAIN(WindowLanguageTest)
#include "window_language_test.moc"
