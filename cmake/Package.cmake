# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh builds one from scratch).
# It holds what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yarnloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Yarnloom authors")
set(CPACK_PACKAGE_CONTACT "The Yarnloom authors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)

# yarnloom_1.0.4-1_amd64.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The shared libraries' packages come from dpkg-shlibdeps; what the programs load without linking
# it is named here: the window's font and Qt's Japanese texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(YARNLOOM_BUILD_WINDOW)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
endif()
# `yarnloom-cli graph` writes Graphviz DOT.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS graphviz)

# The first line is the synopsis; CPack indents the rest and writes " ." for the empty lines.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Japanese story generator with an editable window\n"
  "Yarnloom writes a fresh Japanese story every time you ask: it walks one large\n"
  "branching scenario, picks among random wordings, calls scenes by name and\n"
  "follows links towards the scenes you have seen least, and shows the story in a\n"
  "word-wrapping, editable window that saves code page 932 (Shift-JIS) text.\n"
  "The command-line program yarnloom-cli prints stories, checks scenario files\n"
  "and draws their scene graph.\n"
  "\n"
  "日本語の物語ジェネレーター。Yarnloom は頼むたびに新しい日本語の物語を\n"
  "書きます。大きな枝分かれのシナリオをたどり、いくつもの言い回しから無作為に\n"
  "選び、まだあまり見ていない場面へと進んで、折り返し表示の編集できる\n"
  "ウィンドウに物語を映します。コマンドラインの yarnloom-cli は物語を出力し、\n"
  "シナリオを検査し、場面のつながりを図にします。")

include(CPack)
