/*
 * Lays out each parsed resource as a block of bytes. Encode walks the script's lists, fills a
 * fresh Writer per resource or message bundle, and moves the bytes into a Blob with its type and
 * id; a final sort fixes the order. Numbers go out low byte first, and texts and control data
 * carry a 16-bit length in front. Menus and dialogs nest by recursion, with a count before the
 * children.
 */
#include "encode.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "resource.h"
#include "resource_format.h"

namespace rc {
namespace {

// U8 keeps the low 8 bits of its argument, so the wider writers only shift: U16(0x1234) appends 34
// 12. Nothing here checks ranges; the parser does that before values are narrowed.
struct Writer {
  std::vector<uint8_t> out;
  void U8(uint32_t v) { out.push_back(uint8_t(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Bytes(const void* p, size_t n) {
    // The length is stored in 16 bits, and a longer field would wrap and put everything after it
    // out of step.
    if (n > 0xffff) throw std::length_error("field longer than 65535 bytes");
    U16(uint32_t(n));
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void String(const std::string& s) { Bytes(s.data(), s.size()); }
};

void WriteMenu(Writer& w, const std::vector<MenuItem>& items) {
  w.U16(uint32_t(items.size()));
  for (const MenuItem& item : items) {
    w.U16(item.style);
    w.U16(item.attribute);
    w.U16(item.id);
    w.String(item.text);
    // Written for plain items too, where it comes down to a count of 0, so each item has the same
    // layout.
    WriteMenu(w, item.submenu);
  }
}

void WriteDialogItem(Writer& w, const DialogItem& item) {
  w.U32(item.classAtom);
  w.String(item.className);
  w.String(item.text);
  w.U32(item.style);
  w.U32(item.frameFlags);
  w.U16(item.id);
  // Negative coordinates go out as two's complement: -1 becomes ff ff ff ff.
  for (int32_t v : {item.x, item.y, item.cx, item.cy}) w.U32(uint32_t(v));
  w.Bytes(item.controlData.data(), item.controlData.size());
  w.U16(uint32_t(item.children.size()));
  for (const DialogItem& child : item.children) WriteDialogItem(w, child);
}

void WriteImage(Writer& w, const Pixmap& map) {
  w.U16(map.width);
  w.U16(map.height);
  w.U16(map.hotX);
  w.U16(map.hotY);
  w.U8(4);
  w.U8(uint32_t(map.palette.size()));
  for (uint32_t rgb : map.palette) w.U32(rgb);
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; x += 2) {
      size_t k = size_t(y) * map.width + x;
      // Two pixels share a byte, the left one in the high half. Each row starts on a new byte, so
      // a width of 5 takes 3 bytes with the last half zero.
      w.U8(uint32_t(map.index[k]) << 4 | (x + 1 < map.width ? map.index[k + 1] : 0));
    }
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; x += 8) {
      // One bit per pixel, set where it is transparent, with the leftmost in 0x80. A width of 10
      // takes 2 bytes a row, the second using only its top two bits.
      uint32_t bits = 0;
      for (int b = 0; b < 8 && x + b < map.width; ++b)
        if (map.transparent[size_t(y) * map.width + x + b]) bits |= 0x80u >> b;
      w.U8(bits);
    }
}

// Messages go in bundles of 16 consecutive ids, in the order written.
void AddMessages(const std::vector<Message>& messages, std::vector<Blob>* blobs) {
  // The map yields bundles in ascending order. It holds pointers into messages, which must stay
  // unchanged until the loop below ends.
  std::map<uint32_t, std::vector<const Message*>> bundles;
  for (const Message& m : messages) bundles[res::format::MessageBundle(m.id)].push_back(&m);
  for (const auto& [bundle, list] : bundles) {
    Writer w;
    w.U16(uint32_t(list.size()));
    for (const Message* m : list) {
      w.U16(m->id);
      w.String(m->text);
    }
    blobs->push_back({RT_MESSAGE, bundle, std::move(w.out)});
  }
}

}  // namespace

std::vector<Blob> Encode(const Script& script) {
  std::vector<Blob> blobs;
  for (const auto& [id, items] : script.menus) {
    Writer w;
    WriteMenu(w, items);
    blobs.push_back({RT_MENU, id, std::move(w.out)});
  }
  for (const auto& [id, frame] : script.dialogs) {
    Writer w;
    WriteDialogItem(w, frame);
    blobs.push_back({RT_DIALOG, id, std::move(w.out)});
  }
  for (const Script::Image& image : script.images) {
    Writer w;
    WriteImage(w, image.pixmap);
    blobs.push_back({image.type, image.id, std::move(w.out)});
  }
  AddMessages(script.messages, &blobs);
  for (const auto& [id, entries] : script.helpTables) {
    Writer w;
    for (const HelpEntry& e : entries) {
      w.U16(e.window);
      // Subtable 5 is stored as 0xffff0005, in bytes 05 00 ff ff.
      w.U32(0xffff0000u | e.subtable);
      w.U16(e.extendedPanel);
    }
    // A zero word ends the list, which is why the parser refuses window id 0.
    w.U16(0);
    blobs.push_back({RT_HELPTABLE, id, std::move(w.out)});
  }
  for (const auto& [id, items] : script.helpSubtables) {
    Writer w;
    w.U16(2);
    for (const HelpSubitem& item : items) {
      w.U16(item.id);
      w.U16(item.panel);
    }
    w.U16(0);
    blobs.push_back({RT_HELPSUBTABLE, id, std::move(w.out)});
  }
  for (const auto& [id, name] : script.dlgIncludes) {
    std::vector<uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    blobs.push_back({RT_DLGINCLUDE, id, std::move(bytes)});
  }
  std::stable_sort(blobs.begin(), blobs.end(),
                   [](const Blob& a, const Blob& b) { return a.type != b.type ? a.type < b.type : a.id < b.id; });
  return blobs;
}

}  // namespace rc
