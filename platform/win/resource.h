// Resources compiled into the program by tools/rc, and the loader that turns
// them into plain structs. The compiled form is private to tools/rc and this
// loader. The program's resources are the table the generated source defines;
// a binary without one links the empty weak table of the loader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "os2def.h"

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_MESSAGE 12
#define RT_DLGINCLUDE 16
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19

extern "C" {
struct ResourceEntry {
  uint32_t type;
  uint32_t id;
  uint32_t size;
  const uint8_t* data;
};
extern const ResourceEntry programResources[];
extern const uint32_t programResourceCount;
}

namespace res {

struct MenuItem {
  std::string text;  // with '~' before the mnemonic letter
  uint16_t style = 0;
  uint16_t attribute = 0;
  uint16_t id = 0;  // 0xffff for a separator's -1
  std::vector<MenuItem> submenu;
};
struct Menu {
  std::vector<MenuItem> items;
};

// One window of a dialog template; positions and sizes in dialog units,
// origin bottom-left of the parent (of the screen for FS_SCREENALIGN).
struct DialogItem {
  uint32_t classAtom = 0;  // 0xffff00xx of a WC_ class, or 0 with className
  std::string className;
  std::string text;  // an SS_BITMAP or SS_ICON static names its image "#id"
  uint32_t style = 0;
  uint32_t frameFlags = 0;  // FCF_ flags of a frame item
  uint16_t id = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  std::vector<uint8_t> controlData;
  std::vector<DialogItem> children;
};
struct Dialog {
  DialogItem frame;
};

struct Image {
  int32_t width = 0, height = 0;
  int32_t hotX = 0, hotY = 0;
  uint32_t bitCount = 4;
  std::vector<uint32_t> argb;  // top row first, alpha 0 transparent
};

// Raw bytes of a resource; null when absent. hmod 0 is the program itself.
const uint8_t* Find(HMODULE hmod, uint32_t type, uint32_t id, uint32_t* size);
bool LoadMenu(HMODULE hmod, uint32_t id, Menu* menu);
bool LoadDialog(HMODULE hmod, uint32_t id, Dialog* dialog);
bool LoadMessage(HMODULE hmod, uint32_t id, std::string* text);
bool LoadImage(HMODULE hmod, uint32_t type, uint32_t id, Image* image);

// Help tables, decoded from the raw layout the help manager may also read
// through Find. Subtable ids are the low words of the stored resource ids.
struct HelpTableEntry {
  uint16_t window = 0;
  uint16_t subtable = 0;
  uint16_t extendedPanel = 0;
};
struct HelpSubtableItem {
  uint16_t id = 0;
  uint16_t panel = 0;
};
bool LoadHelpTable(HMODULE hmod, uint32_t id, std::vector<HelpTableEntry>* entries);
bool LoadHelpSubtable(HMODULE hmod, uint32_t id, std::vector<HelpSubtableItem>* items);

}  // namespace res
