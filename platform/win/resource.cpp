// The resource loader: finds a compiled resource in the program's table and
// decodes it into the plain structs of resource.h. Blobs come from our own
// compiler, yet every read is bounds-checked and a blob must be consumed
// exactly: a damaged resource answers false and never reads past its end.
#include "resource.h"

#include <cstring>

#include "resource_format.h"
#include "resource_testing.h"

// The table a binary without compiled resources links; the generated source
// of tools/rc defines the real one, which takes precedence.
extern "C" {
// The single zero row is only there to give the array an element. The count of 0 below keeps Find
// from looking at it.
__attribute__((weak)) extern const ResourceEntry programResources[1] = {{0, 0, 0, nullptr}};
__attribute__((weak)) extern const uint32_t programResourceCount = 0;
}

namespace res {
namespace {

// Set only by tests; constant-initialised, so a lookup from any static
// initialiser sees the program's table.
const ResourceEntry* overrideTable = nullptr;
// Read only while overrideTable is set; UseTable keeps it at 0 otherwise.
uint32_t overrideCount = 0;

// Read through the symbols at run time: the compiler sees the weak empty
// table's values here and would otherwise fold them in, ignoring the real one.
const ResourceEntry* ProgramTable(uint32_t* count) {
  *count = *static_cast<const volatile uint32_t*>(&programResourceCount);
  // The volatile local makes the compiler reload the address, so what it knows of the weak array
  // does not follow the pointer into Find.
  const ResourceEntry* const volatile table = programResources;
  return table;
}

// A cursor over bytes it does not own, which must outlive it. A failed String or Blob may already
// have consumed its length, so callers give up at the first false instead of trying again.
class Reader {
 public:
  Reader(const uint8_t* data, uint32_t size) : p_(data), end_(data + size) {}

  bool U8(uint8_t* v) { return Bytes(v, 1); }
  // Built byte by byte, so neither alignment nor the host's byte order matters: 34 12 reads as
  // 0x1234.
  bool U16(uint16_t* v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    *v = uint16_t(b[0] | b[1] << 8);
    return true;
  }
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  bool U32(uint32_t* v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  }
  bool I32(int32_t* v) {
    uint32_t u;
    if (!U32(&u)) return false;
    *v = int32_t(u);
    return true;
  }
  // Left() is asked after the length is consumed, so n is compared with the bytes that follow it:
  // 02 00 41 fails, with 1 byte left for 2. Length 0 gives an empty string.
  bool String(std::string* s) {
    uint16_t n;
    if (!U16(&n) || Left() < n) return false;
    s->assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  bool Blob(std::vector<uint8_t>* v) {
    uint16_t n;
    if (!U16(&n) || Left() < n) return false;
    v->assign(p_, p_ + n);
    p_ += n;
    return true;
  }
  // All or nothing: when too few bytes are left, neither out nor the position changes.
  bool Bytes(void* out, size_t n) {
    if (Left() < n) return false;
    std::memcpy(out, p_, n);
    p_ += n;
    return true;
  }
  // Cannot go negative, since p_ advances only after a check against this value.
  size_t Left() const { return size_t(end_ - p_); }
  bool AtEnd() const { return p_ == end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// Smallest encodings of one item: a count that cannot fit in what is left
// is damage, caught before anything is allocated for it.
constexpr size_t kMinMenuItem = 10;
// Every string, blob and list counts as its bare u16 here. A menu item is 3 * 2 + 2 + 2 = 10; a
// dialog item is 4 + 2 + 2 + 4 + 4 + 2 + 4 * 4 + 2 + 2 = 38.
constexpr size_t kMinDialogItem = 38;

bool ReadMenu(Reader& r, int depth, std::vector<MenuItem>* items);

// The && chain reads the fields in stored order and stops at the first failure. A submenu is read
// for every item; a leaf stores a count of 0.
bool ReadMenuItem(Reader& r, int depth, MenuItem* item) {
  return r.U16(&item->style) && r.U16(&item->attribute) && r.U16(&item->id) && r.String(&item->text) &&
         ReadMenu(r, depth + 1, &item->submenu);
}

bool ReadMenu(Reader& r, int depth, std::vector<MenuItem>* items) {
  uint16_t count;
  // The top menu is depth 0. A menu at depth 8 can only be empty, because its items would read
  // their submenus at depth 9. A count of 3 needs at least 30 bytes left.
  if (depth > format::kMaxDepth || !r.U16(&count) || r.Left() < size_t(count) * kMinMenuItem) return false;
  items->resize(count);
  for (MenuItem& item : *items)
    if (!ReadMenuItem(r, depth, &item)) return false;
  return true;
}

bool ReadDialogItem(Reader& r, int depth, DialogItem* item) {
  uint16_t count;
  // Tested per item, with the frame at 0, so controls at depth 8 still load and those at 9 fail.
  if (depth > format::kMaxDepth) return false;
  if (!(r.U32(&item->classAtom) && r.String(&item->className) && r.String(&item->text) && r.U32(&item->style) &&
        r.U32(&item->frameFlags) && r.U16(&item->id) && r.I32(&item->x) && r.I32(&item->y) && r.I32(&item->cx) &&
        r.I32(&item->cy) && r.Blob(&item->controlData) && r.U16(&count)))
    return false;
  if (r.Left() < size_t(count) * kMinDialogItem) return false;
  item->children.resize(count);
  for (DialogItem& child : item->children)
    if (!ReadDialogItem(r, depth + 1, &child)) return false;
  return true;
}

bool ReadPalette(Reader& r, uint8_t colours, uint32_t* palette) {
  // Checked before the first write, since the caller's array holds kMaxColours entries.
  if (colours > format::kMaxColours) return false;
  for (uint8_t i = 0; i < colours; ++i)
    if (!r.U32(&palette[i])) return false;
  return true;
}

// Pels and mask are read as rows of packed bits; a pel naming a colour
// beyond the palette is damage, not black.
bool ReadPels(Reader& r, const uint32_t* palette, uint8_t colours, Image* image) {
  const size_t w = size_t(image->width), h = size_t(image->height);
  // Rows are padded to whole bytes: a width of 5 takes 3 bytes of pels and 1 of mask.
  const size_t rowBytes = (w + 1) / 2, maskBytes = (w + 7) / 8;
  // This exact match lets the Bytes calls below go unchecked and stands in for the AtEnd test of
  // the other loaders. A 5 by 2 image needs 2 * (3 + 1) = 8 bytes.
  if (r.Left() != h * (rowBytes + maskBytes)) return false;
  image->argb.assign(w * h, 0);
  std::vector<uint8_t> row(rowBytes);
  for (size_t y = 0; y < h; ++y) {
    r.Bytes(row.data(), rowBytes);
    for (size_t x = 0; x < w; ++x) {
      uint8_t index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0f;
      // The mask is not known yet, so even a pel that turns out transparent must name a palette
      // colour.
      if (index >= colours) return false;
      image->argb[y * w + x] = 0xff000000u | palette[index];
    }
  }
  row.resize(maskBytes);
  for (size_t y = 0; y < h; ++y) {
    r.Bytes(row.data(), maskBytes);
    // A set bit clears colour and alpha together. For x = 10 the test is row[1] & 0x20.
    for (size_t x = 0; x < w; ++x)
      if (row[x / 8] & (0x80 >> (x % 8))) image->argb[y * w + x] = 0;
  }
  return true;
}

}  // namespace

// The first match wins, and entries with null data are skipped. The result points into the table,
// so the caller must not free it; size may be null and is left alone when nothing is found.
const uint8_t* Find(HMODULE hmod, uint32_t type, uint32_t id, uint32_t* size) {
  if (hmod != 0) return nullptr;
  const ResourceEntry* table = overrideTable;
  uint32_t count = overrideCount;
  if (!table) table = ProgramTable(&count);
  for (uint32_t i = 0; i < count; ++i) {
    const ResourceEntry& e = table[i];
    if (e.type == type && e.id == id && e.data != nullptr) {
      if (size) *size = e.size;
      return e.data;
    }
  }
  return nullptr;
}

bool LoadMenu(HMODULE hmod, uint32_t id, Menu* menu) {
  uint32_t size = 0;
  const uint8_t* data = Find(hmod, RT_MENU, id, &size);
  if (!data) return false;
  Reader r(data, size);
  // Decoded into a local and moved out only after the whole blob has been accepted, so a failure
  // leaves the caller's menu as it was. The other loaders do the same.
  Menu loaded;
  if (!ReadMenu(r, 0, &loaded.items) || !r.AtEnd()) return false;
  *menu = std::move(loaded);
  return true;
}

bool LoadDialog(HMODULE hmod, uint32_t id, Dialog* dialog) {
  uint32_t size = 0;
  const uint8_t* data = Find(hmod, RT_DIALOG, id, &size);
  if (!data) return false;
  Reader r(data, size);
  Dialog loaded;
  if (!ReadDialogItem(r, 0, &loaded.frame) || !r.AtEnd()) return false;
  *dialog = std::move(loaded);
  return true;
}

bool LoadMessage(HMODULE hmod, uint32_t id, std::string* text) {
  uint32_t size = 0;
  // Message 35 is looked up in bundle 35 / 16 + 1 = 3, which covers ids 32 to 47.
  const uint8_t* data = Find(hmod, RT_MESSAGE, format::MessageBundle(id), &size);
  if (!data) return false;
  Reader r(data, size);
  uint16_t count;
  if (!r.U16(&count)) return false;
  std::string found;
  bool have = false;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t messageId;
    std::string s;
    if (!r.U16(&messageId) || !r.String(&s)) return false;
    // The loop goes on after a match, so damage later in the bundle still fails the load. If an id
    // occurs twice, the last text wins.
    if (messageId == id) {
      found = std::move(s);
      have = true;
    }
  }
  if (!have || !r.AtEnd()) return false;
  *text = std::move(found);
  return true;
}

bool LoadImage(HMODULE hmod, uint32_t type, uint32_t id, Image* image) {
  if (type != RT_POINTER && type != RT_BITMAP) return false;
  uint32_t size = 0;
  const uint8_t* data = Find(hmod, type, id, &size);
  if (!data) return false;
  Reader r(data, size);
  uint16_t w, h, hotX, hotY;
  uint8_t bitCount, colours;
  uint32_t palette[format::kMaxColours] = {};
  if (!(r.U16(&w) && r.U16(&h) && r.U16(&hotX) && r.U16(&hotY) && r.U8(&bitCount) && r.U8(&colours))) return false;
  // These limits come before ReadPels sizes its buffers, keeping an image to 1024 * 1024 pels.
  if (w == 0 || h == 0 || w > format::kMaxImageSide || h > format::kMaxImageSide || bitCount != 4) return false;
  if (!ReadPalette(r, colours, palette)) return false;
  Image loaded;
  loaded.width = w;
  loaded.height = h;
  loaded.hotX = hotX;
  loaded.hotY = hotY;
  loaded.bitCount = bitCount;
  if (!ReadPels(r, palette, colours, &loaded)) return false;
  *image = std::move(loaded);
  return true;
}

bool LoadHelpTable(HMODULE hmod, uint32_t id, std::vector<HelpTableEntry>* entries) {
  uint32_t size = 0;
  const uint8_t* data = Find(hmod, RT_HELPTABLE, id, &size);
  if (!data) return false;
  Reader r(data, size);
  std::vector<HelpTableEntry> loaded;
  for (;;) {
    HelpTableEntry e;
    uint32_t subtable;
    if (!r.U16(&e.window)) return false;
    // A zero window ends the table; running out of bytes before one is a failure.
    if (e.window == 0) break;
    // The high word must be 0xffff and is then dropped: 0xffff0012 is kept as 0x0012.
    if (!r.U32(&subtable) || !r.U16(&e.extendedPanel) || subtable >> 16 != 0xffff) return false;
    e.subtable = uint16_t(subtable);
    loaded.push_back(e);
  }
  if (!r.AtEnd()) return false;
  *entries = std::move(loaded);
  return true;
}

bool LoadHelpSubtable(HMODULE hmod, uint32_t id, std::vector<HelpSubtableItem>* items) {
  uint32_t size = 0;
  const uint8_t* data = Find(hmod, RT_HELPSUBTABLE, id, &size);
  if (!data) return false;
  Reader r(data, size);
  uint16_t itemSize;
  // Only a size field of 2 is accepted, matching the id and panel pair read below.
  if (!r.U16(&itemSize) || itemSize != 2) return false;
  std::vector<HelpSubtableItem> loaded;
  for (;;) {
    HelpSubtableItem item;
    if (!r.U16(&item.id)) return false;
    if (item.id == 0) break;
    if (!r.U16(&item.panel)) return false;
    loaded.push_back(item);
  }
  if (!r.AtEnd()) return false;
  *items = std::move(loaded);
  return true;
}

namespace testing {

// The table is not copied, so it must stay alive until another call replaces it. With null entries
// the count is ignored.
void UseTable(const ResourceEntry* entries, uint32_t count) {
  overrideTable = entries;
  overrideCount = entries ? count : 0;
}

}  // namespace testing
}  // namespace res
