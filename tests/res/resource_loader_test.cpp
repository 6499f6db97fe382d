// The loader against damaged blobs: each must answer false without reading
// past its end (the sanitizer build checks that), and leave the output as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "encode.h"
#include "resource.h"
#include "resource_testing.h"
#include "script.h"

namespace {

// Runs the resource loader on what the script compiler writes and on altered copies of it. The
// fixture compiles the script and pixel map below into blobs for each test; a test then installs
// one blob, or all of them, as the resource table and calls the res::Load functions. Installing
// replaces the whole table, so each load sees just what was installed last. The table holds
// pointers to the bytes, which must therefore outlive the loads.
const char* kPixmap =
    "size 3 2\n"
    "hotspot 1 0\n"
    "color . none\n"
    "color r ff0000\n"
    "color b 0000ff\n"
    "pixels\n"
    "r.b\n"
    "bbr\n";

// The ids here are the ones the tests ask for, so both must change together. Messages 47 and 48
// lie on either side of a bundle boundary: 47 / 16 + 1 is bundle 3, 48 / 16 + 1 is bundle 4.
const char* kScript =
    "POINTER 1 \"tiny.pxm\"\n"
    "MENU 1 BEGIN\n"
    "  SUBMENU \"~File\", 20 BEGIN MENUITEM \"E~xit\", 10 MENUITEM \"\", -1, 4, 0x4000 END\n"
    "END\n"
    "MESSAGETABLE BEGIN 41, \"first\" 47, \"second\" 48, \"third\" END\n"
    "DLGTEMPLATE 5 BEGIN DIALOG \"Title\", 5, 1, 2, 30, 40, 0x10000000, 3 BEGIN\n"
    "  CONTROL \"Ok\", 6, 3, 4, 10, 8, 0xffff0003, 0x80000000\n"
    "  CONTROL \"\", 7, 5, 6, 10, 8, \"MyClass\", 0 CTLDATA 8, 0, 4, 4\n"
    "END END\n"
    "HELPTABLE 100 BEGIN HELPITEM 1, 101, 300 END\n"
    "HELPSUBTABLE 101 BEGIN HELPSUBITEM 5, 301 HELPSUBITEM 6, 302 END\n";

// The fixture's blobs, each in a heap block of exactly its size.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = ::testing::TempDir();
    // The script's POINTER statement reads this file, so it has to be written before Parse runs.
    std::ofstream(dir + "/tiny.pxm") << kPixmap;
    for (const rc::Blob& b : rc::Encode(rc::Parse(kScript, "fixture.rc", {dir}))) good_.push_back(b);
  }
  // Goes back to the empty table, so that no later test finds an entry whose storage went with
  // this fixture.
  void TearDown() override { res::testing::UseTable(nullptr, 0); }

  // Returns the first blob of the type. The script yields two message bundles, and Kinds() counts
  // on bundle 3 coming before bundle 4. The reference holds as long as good_ is not changed.
  const rc::Blob& Good(uint32_t type) {
    for (const rc::Blob& b : good_)
      if (b.type == type) return b;
    throw std::runtime_error("no blob of type " + std::to_string(type));
  }

  // Installs one resource with the given bytes as the whole table.
  void Install(uint32_t type, uint32_t id, const std::vector<uint8_t>& bytes) {
    // A block of exactly this size lets the sanitizer catch a read one byte past the end, which
    // spare capacity in a vector could hide. The old block is freed here while entry_ still points
    // to it, so nothing may load until UseTable below.
    block_ = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block_.get());
    entry_ = {type, id, uint32_t(bytes.size()), block_.get()};
    res::testing::UseTable(&entry_, 1);
  }

  std::vector<rc::Blob> good_;
  // Owns the bytes that entry_ points to.
  std::unique_ptr<uint8_t[]> block_;
  ResourceEntry entry_{};
};

// One loader call per resource type; true when it decoded.
struct Kind {
  // The key the blob is installed under. It must be the one that load looks up; for messages that
  // is the bundle's id, not the message's.
  uint32_t type, id;
  std::function<bool()> load;
};

// Each loader decodes into a fresh local, so just its answer counts. Message 47 is sought under id
// 3, since 47 / 16 + 1 = 3.
std::vector<Kind> Kinds() {
  return {
      {RT_MENU, 1,
       [] {
         res::Menu m;
         return res::LoadMenu(0, 1, &m);
       }},
      {RT_DIALOG, 5,
       [] {
         res::Dialog d;
         return res::LoadDialog(0, 5, &d);
       }},
      {RT_MESSAGE, 3,
       [] {
         std::string s;
         return res::LoadMessage(0, 47, &s);
       }},
      {RT_POINTER, 1,
       [] {
         res::Image i;
         return res::LoadImage(0, RT_POINTER, 1, &i);
       }},
      {RT_HELPTABLE, 100,
       [] {
         std::vector<res::HelpTableEntry> e;
         return res::LoadHelpTable(0, 100, &e);
       }},
      {RT_HELPSUBTABLE, 101,
       [] {
         std::vector<res::HelpSubtableItem> e;
         return res::LoadHelpSubtable(0, 101, &e);
       }},
  };
}

TEST_F(Loader, EveryTruncationAndEveryTrailingByteIsRefused) {
  for (const Kind& k : Kinds()) {
    const std::vector<uint8_t>& bytes = Good(k.type).bytes;
    SCOPED_TRACE("type " + std::to_string(k.type));
    Install(k.type, k.id, bytes);
    // The whole blob must load first; otherwise a wrong id would make every refusal below pass for
    // the wrong reason.
    ASSERT_TRUE(k.load()) << "the intact blob loads";
    // Starts at 0, so an empty blob is tried as well, and stops one byte short of the full length.
    for (size_t n = 0; n < bytes.size(); ++n) {
      Install(k.type, k.id, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
      EXPECT_FALSE(k.load()) << "cut to " << n << " of " << bytes.size();
    }
    std::vector<uint8_t> longer = bytes;
    // Even a zero byte left over must be refused: the loader has to use up the blob exactly.
    longer.push_back(0);
    Install(k.type, k.id, longer);
    EXPECT_FALSE(k.load()) << "one byte too many";
  }
}

TEST_F(Loader, DecodesWhatTheCompilerWrote) {
  std::vector<ResourceEntry> table;
  // The entries point into good_ without copying, and the table's address is taken after the last
  // push_back, when it no longer moves.
  for (const rc::Blob& b : good_) table.push_back({b.type, b.id, uint32_t(b.bytes.size()), b.bytes.data()});
  res::testing::UseTable(table.data(), uint32_t(table.size()));

  res::Dialog d;
  ASSERT_TRUE(res::LoadDialog(0, 5, &d));
  EXPECT_EQ(d.frame.frameFlags, 3u);
  ASSERT_EQ(d.frame.children.size(), 2u);
  EXPECT_EQ(d.frame.children[1].className, "MyClass");
  // A control's class is either a name or an atom: with a name the atom is 0, and the Ok button
  // has the atom its script gave.
  EXPECT_EQ(d.frame.children[1].classAtom, 0u);
  EXPECT_EQ(d.frame.children[0].classAtom, 0xffff0003u);
  EXPECT_EQ(d.frame.children[0].style, 0x80000000u);

  res::Image image;
  ASSERT_TRUE(res::LoadImage(0, RT_POINTER, 1, &image));
  // Top row first, "r.b" and then "bbr". Colours come out opaque, with ff as their alpha, and the
  // transparent pel as 0.
  EXPECT_EQ(image.argb, std::vector<uint32_t>({0xffff0000u, 0, 0xff0000ffu, 0xff0000ffu, 0xff0000ffu, 0xffff0000u}));
  EXPECT_EQ(image.hotX, 1);
  // Pointer and menu both have id 1 in this table, so it is the type that must tell them apart.
  EXPECT_FALSE(res::LoadImage(0, RT_BITMAP, 1, &image)) << "a pointer is not a bitmap";
  EXPECT_FALSE(res::LoadImage(0, RT_MENU, 1, &image)) << "nor is a menu an image";

  std::string text;
  ASSERT_TRUE(res::LoadMessage(0, 48, &text));
  EXPECT_EQ(text, "third");
  // 46 / 16 + 1 is 3, the bundle that holds 41 and 47. The refusal must also leave the "third"
  // read before.
  EXPECT_FALSE(res::LoadMessage(0, 46, &text)) << "in a bundle that exists, but not there";
  EXPECT_EQ(text, "third");
}

// Hand-made blobs with one field wrong each.
TEST_F(Loader, RefusesFieldsThatCannotBeRight) {
  // Overwrites a 16-bit field in place, low byte first. The vector must already reach at + 1.
  auto le16 = [](std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
  };
  {
    std::vector<uint8_t> menu = Good(RT_MENU).bytes;
    le16(menu, 0, 0xffff);  // a count that cannot fit
    Install(RT_MENU, 1, menu);
    res::Menu m;
    // One item put in beforehand would show if the failed load cleared or filled the output.
    m.items.resize(1);
    EXPECT_FALSE(res::LoadMenu(0, 1, &m));
    EXPECT_EQ(m.items.size(), 1u) << "output untouched";
  }
  {
    // Each item's submenu holds the next: deeper than any real menu.
    std::vector<uint8_t> deep;
    // Ten bytes a level, starting with a count of 1 and an item of style 0x11, text and submenu.
    // The zero count added after the loop closes the innermost menu, for 402 bytes in all.
    for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {1, 0, 0x11, 0, 0, 0, 1, 0, 0, 0});
    deep.insert(deep.end(), {0, 0});
    Install(RT_MENU, 1, deep);
    res::Menu m;
    EXPECT_FALSE(res::LoadMenu(0, 1, &m));
  }
  std::vector<uint8_t> image = Good(RT_POINTER).bytes;
  // 10 + 2 * 4 = 18 is the first byte of pels. The transparent entry takes no place in the
  // palette, so red and blue are its two colours.
  const size_t pels = 10 + 2 * 4;  // header, two colours
  {
    std::vector<uint8_t> bad = image;
    bad[pels] = 0x2f;  // colour 2 of a two-colour palette
    Install(RT_POINTER, 1, bad);
    res::Image i;
    EXPECT_FALSE(res::LoadImage(0, RT_POINTER, 1, &i));
  }
  {
    std::vector<uint8_t> bad = image;
    bad[8] = 8;  // 8 bits per pel
    Install(RT_POINTER, 1, bad);
    res::Image i;
    EXPECT_FALSE(res::LoadImage(0, RT_POINTER, 1, &i));
    // Starts again from the intact image, so that each refusal comes from one wrong field.
    bad = image;
    le16(bad, 0, 0);  // no width
    Install(RT_POINTER, 1, bad);
    EXPECT_FALSE(res::LoadImage(0, RT_POINTER, 1, &i));
    bad = image;
    bad[9] = 17;  // more colours than four bits reach
    Install(RT_POINTER, 1, bad);
    EXPECT_FALSE(res::LoadImage(0, RT_POINTER, 1, &i));
  }
  {
    std::vector<uint8_t> table = Good(RT_HELPTABLE).bytes;
    table[5] = 0x00;  // subtable without the resource-id mark
    Install(RT_HELPTABLE, 100, table);
    std::vector<res::HelpTableEntry> e;
    EXPECT_FALSE(res::LoadHelpTable(0, 100, &e));
    std::vector<uint8_t> sub = Good(RT_HELPSUBTABLE).bytes;
    sub[0] = 3;  // three words per item
    Install(RT_HELPSUBTABLE, 101, sub);
    std::vector<res::HelpSubtableItem> s;
    EXPECT_FALSE(res::LoadHelpSubtable(0, 101, &s));
  }
}

TEST_F(Loader, WithoutCompiledResourcesNothingIsFound) {
  // This binary links no resource table: the loader's empty one answers.
  res::testing::UseTable(nullptr, 0);
  EXPECT_EQ(res::Find(0, RT_MENU, 1, nullptr), nullptr);
  res::Menu m;
  std::string s;
  EXPECT_FALSE(res::LoadMenu(0, 1, &m));
  EXPECT_FALSE(res::LoadMessage(0, 41, &s));
}

}  // namespace
