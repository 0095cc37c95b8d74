// The window's resource tables.
#include "app/resources.h"

#include <QtGlobal>

#include <array>

#include "yarnloom_version.h"

// The resource initialiser must be declared outside any namespace.
static void InitCompiledResources() {
  Q_INIT_RESOURCE(yarnloom);
}

namespace yarnloom {
namespace {

constexpr std::array kFileMenu{
    MenuItemResource{nullptr, 0},
    MenuItemResource{nullptr, 0},
    MenuItemResource{"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT},
};
constexpr std::array kHelpMenu{
    // "(Vezezeziv)" is the item's text as the product shows it, not a typo — intended; pinned by
    // tests/app/window_commands_test.cpp menusHoldExactlyTheListedItems.
    MenuItemResource{"ﾊﾞｰｼﾞｮﾝ情報(Vezezeziv) (&A)...", ID_APP_ABOUT},
};
constexpr std::array kUpdateMenu{
    MenuItemResource{"更新", ID_STORY_UPDATE},
};
// New, Open and Save have no menu item and there is no Edit menu: the accelerators reach them.
constexpr std::array kMainMenu{
    MenuResource{"ﾌｧｲﾙ(&F)", kFileMenu},
    MenuResource{"ﾍﾙﾌﾟ(&H)", kHelpMenu},
    MenuResource{"更新", kUpdateMenu},
};

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kAlt = Qt::AltModifier;
const std::array kMainAccelerators{
    AcceleratorResource{kCtrl | Qt::Key_N, ID_FILE_NEW},
    AcceleratorResource{kCtrl | Qt::Key_O, ID_FILE_OPEN},
    AcceleratorResource{kCtrl | Qt::Key_S, ID_FILE_SAVE},
    AcceleratorResource{kCtrl | Qt::Key_Z, ID_EDIT_UNDO},
    AcceleratorResource{kCtrl | Qt::Key_X, ID_EDIT_CUT},
    AcceleratorResource{kCtrl | Qt::Key_C, ID_EDIT_COPY},
    AcceleratorResource{kCtrl | Qt::Key_V, ID_EDIT_PASTE},
    AcceleratorResource{kAlt | Qt::Key_Backspace, ID_EDIT_UNDO},
    AcceleratorResource{kShift | Qt::Key_Delete, ID_EDIT_CUT},
    AcceleratorResource{kCtrl | Qt::Key_Insert, ID_EDIT_COPY},
    AcceleratorResource{kShift | Qt::Key_Insert, ID_EDIT_PASTE},
    AcceleratorResource{QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    AcceleratorResource{kShift | Qt::Key_F6, ID_PREV_PANE},
};

constexpr std::array kVersionBoxControls{
    DialogControlResource{DialogControlResource::Kind::kIcon, 0xFFFF, 11, 17, 18, 20,
                          ":/yarnloom/yarnloom.png"},
    DialogControlResource{DialogControlResource::Kind::kStatic, 0xFFFF, 40, 10, 139, 8,
                          "Yarnloom Version " YARNLOOM_DISPLAY_VERSION},
    DialogControlResource{DialogControlResource::Kind::kStatic, 0xFFFF, 40, 26, 141, 8,
                          "Copyright (C) 2026 Yarnloom の作者たち"},
    DialogControlResource{DialogControlResource::Kind::kDefaultButton, kOkButtonId, 178, 7, 32, 14,
                          "OK"},
};
constexpr DialogResource kVersionBox{
    "ﾊﾞｰｼﾞｮﾝ情報(Yarnloom)", 0, 0, 217, 55, "ＭＳ Ｐゴシック", 9, kVersionBoxControls,
};

}  // namespace

std::span<const MenuResource> MainMenu() {
  return kMainMenu;
}

std::span<const AcceleratorResource> MainAccelerators() {
  return kMainAccelerators;
}

QString DocumentTemplateString() {
  // Window title, document name (empty: the default untitled name), name for a New dialog,
  // file-type filter name and extension (none), file-type identifier and name (not registered).
  return QStringLiteral("Yarnloom\n\nMyYarnloom\n\n\nMyYarnloom.Document\nMyYarnloom Document");
}

QString LoadResourceString(int id) {
  if (id == kAppNameString) {
    return QStringLiteral("Yarnloom");
  }
  return {};
}

const DialogResource& VersionInfoDialog() {
  return kVersionBox;
}

QString ProductTitle() {
  return QStringLiteral("Yarnloom " YARNLOOM_DISPLAY_VERSION " — 物語を紡ぐ");
}

QString MainIconPath() {
  return QStringLiteral(":/yarnloom/yarnloom.png");
}

void InitResources() {
  InitCompiledResources();
}

}  // namespace yarnloom
