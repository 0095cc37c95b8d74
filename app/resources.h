// The window's resources: command identifiers, menu, accelerators, strings and the version box.
//
// Everything the frame, the template and the version box build themselves from lives in these
// tables, so the menus and keys can be read (and tested) as data.
#pragma once

#include <QKeyCombination>
#include <QString>

#include <cstdint>
#include <span>

namespace yarnloom {

// Command identifiers. The standard commands keep their usual values; the program's own command
// is ID_STORY_UPDATE.
inline constexpr uint32_t ID_FILE_NEW = 0xE100;
inline constexpr uint32_t ID_FILE_OPEN = 0xE101;
inline constexpr uint32_t ID_FILE_SAVE = 0xE103;
inline constexpr uint32_t ID_EDIT_COPY = 0xE122;
inline constexpr uint32_t ID_EDIT_CUT = 0xE123;
inline constexpr uint32_t ID_EDIT_PASTE = 0xE125;
inline constexpr uint32_t ID_EDIT_UNDO = 0xE12B;
inline constexpr uint32_t ID_APP_ABOUT = 0xE140;
inline constexpr uint32_t ID_APP_EXIT = 0xE141;
inline constexpr uint32_t ID_NEXT_PANE = 0xE150;
inline constexpr uint32_t ID_PREV_PANE = 0xE151;
inline constexpr uint32_t ID_STORY_UPDATE = 0x8004;

// The OK button of a dialog.
inline constexpr uint32_t kOkButtonId = 1;

// Resource identifiers: 128 names the main frame's menu, accelerators, icon and template string
// together; 100 is the version box; string 0xE000 is the application's name.
inline constexpr int kMainFrameResource = 128;
inline constexpr int kVersionBoxResource = 100;
inline constexpr int kAppNameString = 0xE000;

// One item of a drop-down menu; id 0 is a separator.
struct MenuItemResource {
  const char* text;  // UTF-8
  uint32_t id;
};

// One entry of the menu bar and the items of its drop-down menu, top to bottom.
struct MenuResource {
  const char* text;  // UTF-8
  std::span<const MenuItemResource> items;
};

// One accelerator: a key with its exact modifiers, and the command it sends.
struct AcceleratorResource {
  QKeyCombination key;
  uint32_t id;
};

// A control of a dialog template; positions and sizes in dialog units.
struct DialogControlResource {
  enum class Kind { kIcon, kStatic, kDefaultButton };
  Kind kind;
  uint32_t id;
  int x, y, width, height;
  const char* text;  // UTF-8; for kIcon the icon's resource path
};

struct DialogResource {
  const char* caption;  // UTF-8
  int x, y, width, height;
  const char* fontFace;  // UTF-8
  int fontPoints;
  std::span<const DialogControlResource> controls;  // in tab order
};

// Menu 128: the menu bar's entries in order.
std::span<const MenuResource> MainMenu();

// Accelerator table 128, in order; the first entry matching a key wins.
std::span<const AcceleratorResource> MainAccelerators();

// Document template string 128: seven fields separated by line feeds.
QString DocumentTemplateString();

// The string resource with the given identifier (the application's name for kAppNameString);
// empty for an unknown identifier.
QString LoadResourceString(int id);

// Dialog 100, the version box.
const DialogResource& VersionInfoDialog();

// The caption the main window shows right after start-up.
QString ProductTitle();

// Icon 128, drawn by us (a Qt resource path).
QString MainIconPath();

// Registers the compiled-in resource files (the icon); needed once before MainIconPath is used.
void InitResources();

}  // namespace yarnloom
