/*
 * Turns a font's metrics and glyph bitmaps into one checksummed block of bytes on disk and back.
 * StoreGlyphCache encodes them and renames a finished temporary into place. LoadGlyphCache reads
 * the whole file into memory and hands it to ReadGlyphCache, which checks header, checksum, key,
 * metrics and each glyph before the caller gets anything. Writer and reader walk the same fields
 * in the same order, so a change to one side needs the same change on the other and a new
 * kVersion.
 */
#include "glyphcache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace gpi {
namespace {

constexpr char kMagic[4] = {'L', 'G', 'L', 'Y'};
constexpr uint32_t kVersion = 1;
constexpr size_t kChecksumAt = 8, kBodyAt = 16;
// Beyond these no font at a screen size goes: a value past them is damage.
constexpr int32_t kMaxPels = 1024;
constexpr uint32_t kMaxPath = 4096;
constexpr size_t kMaxFile = 64u << 20;

// Gives both the file's checksum and the hash in its name, so with other constants the files
// already written would no longer be found or accepted.
uint64_t Fnv1a(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

struct Writer {
  std::vector<uint8_t> out;
  template <typename T>
  void Put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
};

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  template <typename T>
  bool Get(T* v) {
    if (size - at < sizeof *v) return false;
    std::memcpy(v, data + at, sizeof *v);
    at += sizeof *v;
    return true;
  }
  bool Bytes(size_t n, const uint8_t** p) {
    // at stays within size, so this subtraction cannot wrap, whereas at + n could for a large n.
    if (size - at < n) return false;
    *p = data + at;
    at += n;
    return true;
  }
};

// Pels are packed across row ends, with padding only after the last one: 9 by 5 pels are 45 bits,
// and (45 + 7) / 8 gives 6 bytes.
size_t InkBytes(const Glyph& g) { return (static_cast<size_t>(g.width) * g.rows + 7) / 8; }

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The limits on width and rows also bound the memory one glyph can ask for: at most 1024 * 1024
// pels, or 131072 packed bytes.
bool SaneGlyph(char32_t c, const Glyph& g) {
  return c <= 0x10FFFF && InRange(g.width, 0, kMaxPels) && InRange(g.rows, 0, kMaxPels) &&
         InRange(g.left, -kMaxPels, kMaxPels) && InRange(g.top, -kMaxPels, kMaxPels) &&
         InRange(g.advance, -kMaxPels, kMaxPels);
}

bool SaneKey(const FontKey& read, const FontKey& key) { return read == key; }

// Values the layouts divide by or size windows with, and names that end.
bool SaneMetrics(const FontInfo& i, const FONTMETRICS& fm) {
  return InRange(i.ascent, 1, kMaxPels) && InRange(i.descent, 0, kMaxPels) && i.height == i.ascent + i.descent &&
         InRange(i.aveCharWidth, 1, kMaxPels) && InRange(i.emHeight, 1, kMaxPels) &&
         fm.lAveCharWidth == i.aveCharWidth && fm.lMaxBaselineExt == i.height && fm.lEmHeight == i.emHeight &&
         fm.lMaxAscender == i.ascent && fm.lMaxDescender == i.descent &&
         std::memchr(fm.szFamilyname, 0, sizeof fm.szFamilyname) && std::memchr(fm.szFacename, 0, sizeof fm.szFacename);
}

bool ReadKey(Reader& r, FontKey* k) {
  uint32_t length = 0;
  const uint8_t* path = nullptr;
  if (!r.Get(&length) || length > kMaxPath || !r.Bytes(length, &path)) return false;
  k->path.assign(reinterpret_cast<const char*>(path), length);
  return r.Get(&k->index) && r.Get(&k->fileSize) && r.Get(&k->changeTimeNs) && r.Get(&k->pels) && r.Get(&k->dpi);
}

bool ReadGlyph(Reader& r, FontData* font) {
  uint32_t code = 0;
  Glyph g;
  if (!r.Get(&code) || !r.Get(&g.width) || !r.Get(&g.rows) || !r.Get(&g.left) || !r.Get(&g.top) || !r.Get(&g.advance) ||
      !SaneGlyph(code, g))
    return false;
  const uint8_t* bits = nullptr;
  if (!r.Bytes(InkBytes(g), &bits)) return false;
  g.ink.resize(static_cast<size_t>(g.width) * g.rows);
  // Unpacks to one element per pel, highest bit first: pel 10 comes from byte 1, shifted right by
  // 5.
  for (size_t i = 0; i < g.ink.size(); ++i) g.ink[i] = (bits[i / 8] >> (7 - i % 8)) & 1;
  return font->glyphs.insert_or_assign(code, std::move(g)).second;  // each code point once
}

std::string CacheDirectory() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/lodestat";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.cache/lodestat";
  return "";
}

bool MakeDirectories(const std::string& dir) {
  // The search starts past the leading slash, so /a/b makes /a and then, with no slash left, the
  // whole path. A part that exists already counts as made.
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A write may be interrupted or take only some of the bytes. done moves on by what was taken,
    // and a result of 0 counts as failure, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadGlyphCache(const uint8_t* data, size_t size, const FontKey& key, FontData* font) {
  uint64_t sum = 0;
  if (size < kBodyAt || std::memcmp(data, kMagic, sizeof kMagic) != 0) return false;
  std::memcpy(&sum, data + kChecksumAt, sizeof sum);
  uint32_t version = 0;
  std::memcpy(&version, data + 4, sizeof version);
  if (version != kVersion || sum != Fnv1a(data + kBodyAt, size - kBodyAt)) return false;
  Reader r{data, size, kBodyAt};
  FontKey read;
  FontData got;
  uint32_t count = 0;
  // Info and metrics are copied in as raw bytes, so a new layout of either struct needs a new
  // kVersion. 0x110000 is the number of code points from 0 to 0x10FFFF; a larger count would have
  // to repeat one.
  if (!ReadKey(r, &read) || !SaneKey(read, key) || !r.Get(&got.info) || !r.Get(&got.metrics) ||
      !SaneMetrics(got.info, got.metrics) || !r.Get(&count) || count > 0x110000)
    return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!ReadGlyph(r, &got)) return false;
  // Bytes left over mean that the count and the contents disagree.
  if (r.at != size) return false;
  *font = std::move(got);
  return true;
}

std::vector<uint8_t> EncodeGlyphCache(const FontKey& key, const FontData& font) {
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.Put(kVersion);
  w.Put(uint64_t{0});  // the checksum, once the rest is known
  w.Put(static_cast<uint32_t>(key.path.size()));
  w.Bytes(key.path.data(), key.path.size());
  w.Put(key.index), w.Put(key.fileSize), w.Put(key.changeTimeNs), w.Put(key.pels), w.Put(key.dpi);
  w.Put(font.info);
  w.Put(font.metrics);
  w.Put(static_cast<uint32_t>(font.glyphs.size()));
  for (const auto& [code, g] : font.glyphs) {
    w.Put(static_cast<uint32_t>(code));
    w.Put(g.width), w.Put(g.rows), w.Put(g.left), w.Put(g.top), w.Put(g.advance);
    std::vector<uint8_t> bits(InkBytes(g), 0);
    for (size_t i = 0; i < g.ink.size(); ++i)
      if (g.ink[i]) bits[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    w.Bytes(bits.data(), bits.size());
  }
  // The sum starts after its own field, so filling that in does not alter it.
  const uint64_t sum = Fnv1a(w.out.data() + kBodyAt, w.out.size() - kBodyAt);
  std::memcpy(w.out.data() + kChecksumAt, &sum, sizeof sum);
  return w.out;
}

bool KeyOfFile(const std::string& path, int index, int32_t pels, int32_t dpi, FontKey* key) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *key = FontKey{path, index, st.st_size, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec, pels, dpi};
  return true;
}

std::string GlyphCachePath(const FontKey& key) {
  const std::string dir = CacheDirectory();
  if (dir.empty()) return "";
  // Path, index, pels and dpi shape the name, but not the font file's size or change time, so a
  // changed font maps to the same cache file and replaces it. If two paths share a hash, the key
  // stored inside still tells them apart.
  const uint64_t file = Fnv1a(reinterpret_cast<const uint8_t*>(key.path.data()), key.path.size()) ^ uint64_t(key.index);
  char name[80];
  std::snprintf(name, sizeof name, "/glyphs-%016llx-%dpx-%ddpi", static_cast<unsigned long long>(file), key.pels,
                key.dpi);
  return dir + name;
}

bool LoadGlyphCache(const FontKey& key, FontData* font) {
  const std::string path = GlyphCachePath(key);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  std::vector<uint8_t> bytes;
  // The size is bounded before the buffer is allocated. A single pread must then deliver all of
  // it; a short read counts as a miss.
  bool read =
      fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= kMaxFile;
  if (read) {
    bytes.resize(static_cast<size_t>(st.st_size));
    read = pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  }
  close(fd);
  return read && ReadGlyphCache(bytes.data(), bytes.size(), key, font);
}

bool StoreGlyphCache(const FontKey& key, const FontData& font) {
  const std::string path = GlyphCachePath(key);
  if (path.empty() || !MakeDirectories(path.substr(0, path.rfind('/')))) return false;
  // mkstemp replaces the X's in place, so temporary holds the real name afterwards, which rename
  // and unlink need.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, EncodeGlyphCache(key, font));
  // close comes first in the condition, so the descriptor is released even after a failed write.
  // An error from close also stops the rename, since data may not have reached the file.
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace gpi
