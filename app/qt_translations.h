// Qt's own Japanese texts (standard buttons, file dialogs), so that the window speaks one language.
#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace yarnloom {

// Where Qt keeps its translations, and the file with its Japanese texts.
QString QtTranslationsFolder();
inline constexpr char kQtJapaneseTranslations[] = "qtbase_ja";

// Loads qtbase_ja from Qt's translations folder and installs it into the application. Returns the
// installed translator (uninstalled again when it is destroyed), or nullptr with one line on
// standard error when the file is missing: the window then works with Qt's English texts.
std::unique_ptr<QTranslator> InstallQtJapaneseTranslations();

}  // namespace yarnloom
