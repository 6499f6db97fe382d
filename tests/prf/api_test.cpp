// The profile calls as the program uses them: handles, buffers and sizes,
// opening and creating, and what a write keeps of the file it replaces.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fixture.h"

namespace {

using prftest::Query;
using prftest::ReadText;
using prftest::RunUnprivileged;
using prftest::ScratchDir;
using prftest::Write;
using prftest::WriteText;

// Byte i is i * 7 + size cut to 8 bits: size 4 gives 4, 11, 18, 25 and size 5 starts with 5.
// Values of different lengths thus differ from the first byte on. As 7 is odd, any 256 bytes in a
// row hold every byte value, zero included.
std::string Pattern(size_t size) {
  std::string value(size, '\0');
  for (size_t i = 0; i < size; ++i) value[i] = static_cast<char>(i * 7 + size);
  return value;
}

TEST(ProfileApi, ValuesOfEverySizeRoundTripAcrossHandles) {
  ScratchDir dir;
  HINI ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
  ASSERT_NE(ini, NULLHANDLE);
  // Size 0 is a case of its own: an empty value must be stored and found again, not taken for a
  // missing key.
  for (size_t size : {0, 1, 4, 5, 5120}) {
    std::string key = "key " + std::to_string(size);
    ASSERT_TRUE(Write(ini, "app", key.c_str(), Pattern(size)));
  }
  ASSERT_TRUE(PrfCloseProfile(ini));

  // The second handle is opened after the first is closed, so the values have to come from the
  // file.
  ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
  for (size_t size : {0, 1, 4, 5, 5120}) {
    std::string key = "key " + std::to_string(size);
    EXPECT_EQ(Query(ini, "app", key.c_str()), Pattern(size)) << size;
    // A start value that matches none of the sizes proves that the call sets the result, even when
    // it is 0.
    ULONG reported = 12345;
    EXPECT_TRUE(PrfQueryProfileSize(ini, "app", key.c_str(), &reported));
    EXPECT_EQ(reported, size);
  }
  PrfCloseProfile(ini);
}

TEST(ProfileApi, BufferIsFilledOnlyAsFarAsTheValueGoes) {
  ScratchDir dir;
  HINI ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
  Write(ini, "app", "short", "\x01\x02");
  Write(ini, "app", "long", "\x01\x02\x03\x04\x05\x06\x07\x08");

  unsigned char buffer[8];
  auto query = [&](const char* app, const char* key, ULONG length) {
    // Filling with 0xaa first makes any byte written past the value visible in the comparisons
    // below.
    std::memset(buffer, 0xaa, sizeof buffer);
    ULONG inOut = length;
    BOOL ok = PrfQueryProfileData(ini, app, key, buffer, &inOut);
    return std::make_pair(ok, inOut);
  };

  // A failed query leaves the length at 8 and does not touch the buffer.
  EXPECT_EQ(query("app", "missing", 8), std::make_pair(BOOL(FALSE), ULONG(8)));
  EXPECT_EQ(query("no app", "short", 8), std::make_pair(BOOL(FALSE), ULONG(8)));
  for (unsigned char b : buffer) EXPECT_EQ(b, 0xaa);

  // On success the length changes from the room offered to the bytes copied, here from 8 to 2.
  EXPECT_EQ(query("app", "short", 8), std::make_pair(BOOL(TRUE), ULONG(2)));
  const unsigned char afterShort[8] = {1, 2, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
  EXPECT_EQ(0, std::memcmp(buffer, afterShort, 8));

  // A longer value is cut to the buffer.
  EXPECT_EQ(query("app", "long", 3), std::make_pair(BOOL(TRUE), ULONG(3)));
  // Cutting counts as success, and the length of 3 does not tell that 8 bytes are stored;
  // PrfQueryProfileSize reports the full size.
  const unsigned char afterCut[8] = {1, 2, 3, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
  EXPECT_EQ(0, std::memcmp(buffer, afterCut, 8));
  PrfCloseProfile(ini);
}

TEST(ProfileApi, BadArgumentsAndStaleHandlesFail) {
  ScratchDir dir;
  HINI ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
  ASSERT_TRUE(Write(ini, "app", "key", "\x01"));
  char buffer[4];
  ULONG length = sizeof buffer;
  // The handle is good and the key exists, so each refusal here is due to the one bad argument.
  EXPECT_FALSE(PrfQueryProfileData(ini, nullptr, "key", buffer, &length));
  EXPECT_FALSE(PrfQueryProfileData(ini, "app", nullptr, buffer, &length));
  EXPECT_FALSE(PrfQueryProfileData(ini, "app", "key", buffer, nullptr));
  EXPECT_FALSE(PrfQueryProfileData(ini, "app", "key", nullptr, &length));
  EXPECT_FALSE(PrfQueryProfileSize(ini, "app", "key", nullptr));
  EXPECT_FALSE(Write(ini, "", "key", "\x01"));
  EXPECT_FALSE(Write(ini, "app", "", "\x01"));
  EXPECT_FALSE(PrfWriteProfileData(ini, "app", "key", nullptr, 4));
  EXPECT_FALSE(PrfOpenProfile(0, nullptr));
  EXPECT_FALSE(PrfOpenProfile(0, ""));

  EXPECT_TRUE(PrfCloseProfile(ini));
  EXPECT_FALSE(PrfCloseProfile(ini));
  EXPECT_FALSE(PrfCloseProfile(NULLHANDLE));
  // Query's answer for a value it cannot get. The file still holds the key, so it is the closed
  // handle that fails.
  EXPECT_EQ(Query(ini, "app", "key"), "<missing>");
  EXPECT_FALSE(Write(ini, "app", "key", "\x02"));
}

TEST(ProfileApi, OpenCreatesOrRefuses) {
  ScratchDir dir;
  HINI first = PrfOpenProfile(0, (dir / "new.ini").c_str());
  HINI second = PrfOpenProfile(0, (dir / "new.ini").c_str());
  EXPECT_NE(first, NULLHANDLE);
  EXPECT_NE(second, NULLHANDLE);
  // Opening the same file twice gives two separate handles, each to be closed by itself.
  EXPECT_NE(first, second);
  // The file and its comment line appear on opening, before anything is written.
  EXPECT_EQ(ReadText(dir / "new.ini"), "; lodestat private profile\n");

  mkdir((dir / "a directory").c_str(), 0755);
  EXPECT_EQ(PrfOpenProfile(0, (dir / "a directory").c_str()), NULLHANDLE);
  // A missing file is created, but a missing directory is not.
  EXPECT_EQ(PrfOpenProfile(0, (dir / "no such dir/p.ini").c_str()), NULLHANDLE);

  WriteText(dir / "secret.ini", "[a]\nk=01\n");
  chmod((dir / "secret.ini").c_str(), 0);
  std::string secret = dir / "secret.ini";
  // Root may read a file of mode 0, so the check runs without privileges. The lambda answers 0
  // when the open was refused, and that is the value compared.
  EXPECT_EQ(RunUnprivileged([&] { return PrfOpenProfile(0, secret.c_str()) == NULLHANDLE ? 0 : 1; }), 0);
  PrfCloseProfile(first);
  PrfCloseProfile(second);
}

// Queries in a row reuse one parse; a file edited in place between them,
// even to the same length, answers with its new text.
TEST(ProfileApi, AHandEditBetweenQueriesIsSeen) {
  ScratchDir dir;
  WriteText(dir / "p.ini", "[a]\nk=01\nj=03\n");
  HINI ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
  ASSERT_NE(ini, NULLHANDLE);
  EXPECT_EQ(Query(ini, "a", "k"), "\x01");
  EXPECT_EQ(Query(ini, "a", "j"), "\x03");
  // The new text has the same length as the old, so the file's size cannot give the change away.
  WriteText(dir / "p.ini", "[a]\nk=02\nj=03\n");
  EXPECT_EQ(Query(ini, "a", "k"), "\x02");
  WriteText(dir / "p.ini", "[a]\nj=04\n");
  // A key taken out of the file must disappear, not be answered from the earlier parse.
  EXPECT_EQ(Query(ini, "a", "k"), "<missing>");
  EXPECT_EQ(Query(ini, "a", "j"), "\x04");
  PrfCloseProfile(ini);
}

TEST(ProfileApi, AWriteThroughOneHandleIsSeenThroughAnother) {
  ScratchDir dir;
  HINI mine = PrfOpenProfile(0, (dir / "p.ini").c_str());
  // Opened before the first write, so this handle cannot owe the value to what it read on opening.
  HINI theirs = PrfOpenProfile(0, (dir / "p.ini").c_str());
  Write(mine, "app", "key", "\x01");
  EXPECT_EQ(Query(theirs, "app", "key"), "\x01");
  Write(theirs, "app", "key", "\x02");
  EXPECT_EQ(Query(mine, "app", "key"), "\x02");
  PrfCloseProfile(mine);
  PrfCloseProfile(theirs);
}

TEST(ProfileApi, RelativePathIsFixedAtOpen) {
  ScratchDir dir;
  char previous[4096];
  ASSERT_TRUE(getcwd(previous, sizeof previous));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  HINI ini = PrfOpenProfile(0, "lodestat.ini");
  mkdir("elsewhere", 0755);
  ASSERT_EQ(chdir("elsewhere"), 0);
  // The write happens in the other directory, where a path resolved late would create a second
  // file. Its result is kept and checked after the old directory is restored.
  bool written = Write(ini, "app", "key", "\x01");
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(written);
  // Values are stored as hexadecimal text, so the single byte 1 becomes 01.
  EXPECT_EQ(ReadText(dir / "lodestat.ini"), "; lodestat private profile\n[app]\nkey=01\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere/lodestat.ini"));
  PrfCloseProfile(ini);
}

TEST(ProfileApi, WriteKeepsPermissionsAndFollowsLinks) {
  ScratchDir dir;
  WriteText(dir / "real.ini", "[a]\nk=01\n");
  chmod((dir / "real.ini").c_str(), 0640);
  ASSERT_EQ(symlink("real.ini", (dir / "link.ini").c_str()), 0);

  HINI ini = PrfOpenProfile(0, (dir / "link.ini").c_str());
  ASSERT_TRUE(Write(ini, "a", "k", "\x02"));
  PrfCloseProfile(ini);

  struct stat info;
  // lstat looks at the link itself, which must still be a link after the write; stat below follows
  // it to the real file.
  ASSERT_EQ(lstat((dir / "link.ini").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat((dir / "real.ini").c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits together with the setuid, setgid
  // and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadText(dir / "real.ini"), "[a]\nk=02\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "real.ini.tmp"));
}

}  // namespace
