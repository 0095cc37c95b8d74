// Qt's Japanese translations, loaded from where Qt was installed (Debian: qt6-translations-l10n).
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstdio>

namespace yarnloom {

// Asks Qt at run time where its translations live and loads the Japanese file from there, passing
// ownership of the installed translator to the caller.
QString QtTranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> InstallQtJapaneseTranslations() {
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QtTranslationsFolder();
  if (!translator->load(QLatin1String(kQtJapaneseTranslations), folder)) {
    std::fprintf(stderr,
                 "yarnloom: Qt's Japanese translations (%s.qm) are not in %s; Qt's dialogs stay "
                 "in English (Debian package qt6-translations-l10n)\n",
                 kQtJapaneseTranslations, qPrintable(folder));
    return nullptr;
  }
  // The application stores just the raw pointer, so the caller must keep the returned object alive
  // for as long as the texts are wanted.
  QCoreApplication::installTranslator(translator.get());
  return translator;
}

}  // namespace yarnloom
