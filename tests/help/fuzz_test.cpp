// Random help libraries, built with the structure the reader expects and
// then damaged: the reader must refuse or accept each without crashing or
// reading outside its buffer (run under AddressSanitizer in ./test), and
// whatever it accepts must hold together.
#include <gtest/gtest.h>

#include <random>

#include "compiler.h"
#include "library.h"
#include "library_format.h"

namespace {

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(engine_); }
  std::string Text(size_t max) {
    std::string s;
    for (size_t n = Below(static_cast<uint32_t>(max)) + 1; n > 0; --n) s += static_cast<char>(0x20 + Below(0xe0));
    return s;
  }

 private:
  std::mt19937 engine_;
};

help::Library RandomLibrary(Random& r) {
  help::Library lib;
  uint32_t panels = 1 + r.Below(6);
  for (uint32_t i = 0; i < panels; ++i) {
    help::Panel p{static_cast<uint16_t>(1 + i * 7), static_cast<uint8_t>(1 + r.Below(6)), r.Text(20), {}};
    for (uint32_t b = r.Below(5); b > 0; --b) {
      help::Block block{static_cast<uint8_t>(1 + r.Below(4)), {}};
      for (uint32_t s = 1 + r.Below(4); s > 0; --s)
        block.spans.push_back(help::Span{r.Text(30), r.Below(2) == 0,
                                         static_cast<uint16_t>(r.Below(3) == 0 ? 1 + r.Below(panels) * 7 : 0)});
      p.blocks.push_back(block);
    }
    lib.panels.push_back(p);
  }
  for (uint32_t n = r.Below(5); n > 0; --n) lib.index.push_back(help::IndexEntry{r.Text(12), lib.panels[0].number});
  return lib;
}

void Damage(Random& r, std::vector<uint8_t>& b) {
  switch (r.Below(5)) {
    case 0:  // a byte anywhere
      b[r.Below(static_cast<uint32_t>(b.size()))] = static_cast<uint8_t>(r.Below(256));
      break;
    case 1: {  // a word of the header or of a table: counts, offsets, lengths
      uint32_t at = r.Below(static_cast<uint32_t>(std::min<size_t>(b.size(), 200) - 3));
      uint32_t v = r.Below(2) ? r.Below(static_cast<uint32_t>(b.size()) * 2) : 0xffffffffu - r.Below(64);
      for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
      break;
    }
    case 2:  // cut short, with the header's size fixed up to match
      b.resize(help::format::kHeaderSize + r.Below(static_cast<uint32_t>(b.size() - help::format::kHeaderSize)));
      for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<uint8_t>(b.size() >> (8 * i));
      break;
    case 3:  // a code byte where text should be
      b[help::format::kHeaderSize + r.Below(static_cast<uint32_t>(b.size() - help::format::kHeaderSize))] =
          static_cast<uint8_t>(r.Below(4));
      break;
    default:  // cut short, size left as it was
      b.resize(r.Below(static_cast<uint32_t>(b.size())));
      break;
  }
}

void ExpectConsistent(const help::Library& lib) {
  for (const help::Panel& p : lib.panels) {
    EXPECT_NE(p.number, 0);
    EXPECT_GE(p.level, 1);
    EXPECT_LE(p.level, help::format::kMaxLevel);
    for (const help::Block& b : p.blocks) {
      for (const help::Span& s : b.spans) {
        if (s.link) {
          EXPECT_NE(help::FindPanel(lib, s.link), nullptr);
        }
      }
    }
  }
  for (const help::IndexEntry& e : lib.index) EXPECT_NE(help::FindPanel(lib, e.panel), nullptr);
}

}  // namespace

TEST(HelpLibraryFuzz, DamagedLibrariesNeverCrashTheReader) {
  Random r(11);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = hc::EncodeLibrary(RandomLibrary(r));
    help::Library intact;
    ASSERT_EQ(help::ReadLibrary(bytes.data(), bytes.size(), &intact), help::ReadResult::kOk) << "round " << round;
    for (uint32_t n = 1 + r.Below(3); n > 0 && bytes.size() > help::format::kHeaderSize + 4; --n) Damage(r, bytes);
    // An exact-size copy, so that AddressSanitizer sees any read past the end.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    exact.shrink_to_fit();
    help::Library lib;
    help::ReadResult result = help::ReadLibrary(exact.data(), exact.size(), &lib);
    if (result == help::ReadResult::kOk) {
      ++accepted;
      ExpectConsistent(lib);
    } else {
      ++refused;
      EXPECT_TRUE(lib.panels.empty());
    }
  }
  // Both outcomes must occur, or the damage is not reaching the reader's checks.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 1000);
}

TEST(HelpLibraryFuzz, RandomBytesAreRefused) {
  Random r(5);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes(r.Below(300));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(r.Below(256));
    if (bytes.size() >= 4 && r.Below(2))
      std::copy(std::begin(help::format::kMagic), std::end(help::format::kMagic), bytes.begin());
    help::Library lib;
    EXPECT_NE(help::ReadLibrary(bytes.data(), bytes.size(), &lib), help::ReadResult::kOk);
  }
}
