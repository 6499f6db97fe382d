// The resources of a script as the parser reads them, before encoding.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"
#include "pixmap.h"

namespace rc {

struct MenuItem {
  std::string text;
  uint16_t style = 0, attribute = 0, id = 0;
  std::vector<MenuItem> submenu;
};

struct DialogItem {
  uint32_t classAtom = 0;
  std::string className;
  std::string text;
  uint32_t style = 0, frameFlags = 0;
  uint16_t id = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  std::vector<uint8_t> controlData;
  std::vector<DialogItem> children;
};

struct Message {
  uint16_t id;
  std::string text;
};

struct HelpEntry {
  uint16_t window, subtable, extendedPanel;
};

struct HelpSubitem {
  uint16_t id, panel;
};

struct Script {
  struct Image {
    uint32_t type, id;
    Pixmap pixmap;
  };
  std::vector<std::pair<uint32_t, std::vector<MenuItem>>> menus;
  std::vector<std::pair<uint32_t, DialogItem>> dialogs;
  std::vector<Message> messages;
  std::vector<Image> images;
  std::vector<std::pair<uint32_t, std::vector<HelpEntry>>> helpTables;
  std::vector<std::pair<uint32_t, std::vector<HelpSubitem>>> helpSubtables;
  std::vector<std::pair<uint32_t, std::string>> dlgIncludes;
};

// Reads the preprocessed script; pixel maps it names are looked up in
// searchDirs in order. Throws Error on the first fault.
Script Parse(const std::string& source, const std::string& file, const std::vector<std::string>& searchDirs);

}  // namespace rc
