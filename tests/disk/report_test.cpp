// The drive status report: every line, each failing query, remote drives,
// digit grouping, and the box with Retry and Cancel. File-system answers and
// the box are given raw (see rawanswers.h).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drivestatus.h"
#include "drivetable.h"
#include "rawanswers.h"

using namespace disktest;

namespace {

// Formats through a 53-byte buffer, more than the longest value needs: 20 digits, 6 commas and the
// terminator make 27. The returned length must equal the string length, so it leaves the
// terminator out.
std::string Grouped(ULONGLONG value) {
  CHAR buffer[53];
  ULONG length = FormatThousands(value, buffer, sizeof buffer);
  EXPECT_EQ(length, std::strlen(buffer));
  return buffer;
}

// The values sit on both sides of each new comma (999 and 1,000, 999,999 and 1,000,000) and end at
// the largest 64-bit number.
TEST(FormatThousands, GroupsOfThreeFromTheRight) {
  struct Case {
    ULONGLONG value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {65536, "65,536"},
      {100000, "100,000"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {4294967295ull, "4,294,967,295"},
      {18446744073709551615ull, "18,446,744,073,709,551,615"},
  };
  for (const Case& c : cases) EXPECT_EQ(Grouped(c.value), c.text) << c.value;
}

// The size passed is 6 although the array holds 8, so the two spare bytes show a write past the
// limit. Of "1,234,567,890" the leading five characters stay, the terminator takes byte 5, and
// byte 6 must still be the filler.
TEST(FormatThousands, StaysInsideASmallBuffer) {
  CHAR buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  ULONG length = FormatThousands(1234567890, buffer, 6);
  EXPECT_EQ(std::string(buffer), "1,234");
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(buffer[6], 'x');
}

// Starts from an empty drive table and no raw answers, so a test sees just the drives it takes
// over with Raw. TearDown gives the drives back to the platform for the tests that follow.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisks();
    ClearRaw();
  }
  void TearDown() override { ClearRaw(); }
  // BuildDriveReport takes a zero-based drive index, so 'C' becomes 2. The static buffer is reused
  // by the next call, which is safe for callers because the text is returned as a copy.
  std::string Build(char letter) {
    static CHAR text[REPORT_TEXT_SIZE];
    BuildDriveReport((ULONG)(letter - 'A'), text, sizeof text);
    return text;
  }
};

// What the default allocation of RawDrive must print. A unit is 4 x 512 = 2,048 bytes, so 100,000
// units give 204,800,000 bytes and the 25,000 free ones 51,200,000, a quarter. The percentage is
// right-aligned in eight columns, hence three blanks before 25.00. A change to the default in
// rawanswers.h has to be followed here.
constexpr const char* kSizes =
    "\n\nDisk size (bytes): 204,800,000"
    "\nFree space (bytes): 51,200,000"
    "\nPercentage free:   25.00%"
    "\n\nNumber of Clusters on disk: 100,000"
    "\nNumber of Clusters available: 25,000"
    "\nClusters / Sector: 4"
    "\nBytes / Sector: 512\n\n";

TEST_F(Report, ALocalDriveLineByLine) {
  RawDrive& c = Raw('C');
  c.label = "SYSTEM";
  c.serial = 3735928559u;
  c.device = "C:";
  c.fsdName = "ext4";
  EXPECT_EQ(Build('C'), std::string("Drive letter: C:"
                                    "\nDrive label: SYSTEM"
                                    "\nSerial Number: 3735928559"
                                    "\n\nThis is a local drive using the ext4 file system") +
                            kSizes);
  // One pop-ups-off bracket spans the three queries of a report, unlike the disk poll, which
  // switches around each query. The order matters to the text too, since label and serial come
  // before the attach and size lines.
  const std::vector<std::string> calls = {"error 2", "volser C", "attach C 508", "alloc C", "error 1"};
  EXPECT_EQ(Calls(), calls);
}

TEST_F(Report, ARemoteDriveShowsItsAttachData) {
  RawDrive& n = Raw('N');
  n.label = "EXPORT";
  n.serial = 7;
  n.type = FSAT_REMOTEDRV;
  n.device = "N:";
  n.fsdName = "nfs4";
  n.attachData = "server:/export";
  // The attach data follows the file system name in parentheses; the rest of the layout is that of
  // a local drive.
  EXPECT_EQ(Build('N'), std::string("Drive letter: N:\nDrive label: EXPORT\nSerial Number: 7"
                                    "\n\nThis is a remote drive using the nfs4 file system (server:/export)") +
                            kSizes);
}

// Each query's failure is told in its own place: the volume's and the
// allocation's end the text there, the attach query's adds its code and
// lets the sizes follow.
TEST_F(Report, EachFailingQuery) {
  // An empty label and a serial of 0, the RawDrive defaults, are told as not found. The drive
  // letter comes from the index passed in, as it is printed even when the volume query fails and
  // no attach query is made.
  const std::string head = "Drive letter: D:\nNo drive label found\nNo serial number found";
  struct Case {
    APIRET volume, attach, alloc;
    std::string text;
    std::vector<std::string> calls;
  } cases[] = {
      {ERROR_NOT_READY, 0, 0, "Drive letter: D:\n\nDisk not available\n\n", {"error 2", "volser D", "error 1"}},
      {0,
       ERROR_INVALID_DRIVE,
       0,
       head + "\n\nDisk file system information not available (15)" + kSizes,
       {"error 2", "volser D", "attach D 508", "alloc D", "error 1"}},
      {0,
       0,
       ERROR_NOT_READY,
       head + "\n\nThis is a local drive\n\nDisk size information not available\n\n",
       {"error 2", "volser D", "attach D 508", "alloc D", "error 1"}},
      {0,
       1234567,
       ERROR_GEN_FAILURE,
       head + "\n\nDisk file system information not available (1234567)\n\nDisk size information not available\n\n",
       {"error 2", "volser D", "attach D 508", "alloc D", "error 1"}},
  };
  // The expected calls show where the report stops: a failing volume query leaves out the attach
  // and allocation queries, while a failing attach query does not stop the allocation query.
  // "error 1" ends the list in each case, so an early end still switches pop-ups back on. Error
  // codes are printed without grouping, as 1234567 shows.
  for (const Case& c : cases) {
    // Also forgets the calls of the case before, so the list compared below holds one report. It
    // ends the old reference as well, which is why Raw is asked again.
    ClearRaw();
    RawDrive& d = Raw('D');
    d.volumeRc = c.volume;
    d.attachRc = c.attach;
    d.allocRc = c.alloc;
    EXPECT_EQ(Build('D'), c.text);
    EXPECT_EQ(Calls(), c.calls);
  }
}

// Missing names leave out their own part of the line and nothing else. A type that is neither
// local nor remote gets no opening sentence, so " using the ext4 file system" directly follows the
// serial line. The trailing blank line in each expected text is already the start of the size
// block.
TEST_F(Report, AttachAnswersWithoutNames) {
  struct Case {
    USHORT type;
    const char* fsd;
    const char* data;
    const char* line;
  } cases[] = {
      {FSAT_LOCALDRV, "", "", "\n\nThis is a local drive\n\n"},
      {FSAT_REMOTEDRV, "", "//host/share", "\n\nThis is a remote drive (//host/share)\n\n"},
      {FSAT_CHARDEV, "ext4", "", " using the ext4 file system\n\n"},
  };
  for (const Case& c : cases) {
    ClearRaw();
    RawDrive& e = Raw('E');
    e.type = c.type;
    e.fsdName = c.fsd;
    e.attachData = c.data;
    std::string text = Build('E');
    std::string expected = std::string("No serial number found") + c.line;
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
}

// Attach data may fill most of its 508-byte buffer; the report grows to take
// it whole, where a 500-byte text would have cut it.
TEST_F(Report, LongAttachDataIsShownWhole) {
  RawDrive& n = Raw('N');
  n.label = "ABCDEFGHIJK";
  n.serial = 4294967295u;
  n.type = FSAT_REMOTEDRV;
  n.device = "N:";
  n.fsdName = "fuse.sshfs";
  // The data is 13 + 470 = 483 characters. With an 8-byte header, "N:", "fuse.sshfs" and three
  // terminators that comes to 8 + 2 + 10 + 483 + 3 = 506 bytes, just under the 508 passed to the
  // query. An 11-character label and the largest 32-bit serial stretch the other lines as well.
  n.attachData = "someone@host:" + std::string(470, 'p');
  std::string text = Build('N');
  EXPECT_GT(text.size(), 700u);
  EXPECT_NE(text.find("\nDrive label: ABCDEFGHIJK\nSerial Number: 4294967295"), std::string::npos);
  EXPECT_NE(text.find(" using the fuse.sshfs file system (" + n.attachData + ")" + kSizes), std::string::npos);
}

TEST_F(Report, SizeFigures) {
  struct Case {
    FSALLOCATE alloc;
    const char* text;
  } cases[] = {
      // byte counts beyond 32 bits are written in full
      {{0, 8, 4000000000u, 1000000000u, 4096},
       "\n\nDisk size (bytes): 131,072,000,000,000\nFree space (bytes): 32,768,000,000,000\nPercentage free:   "
       "25.00%\n\nNumber of Clusters on disk: 4,000,000,000\nNumber of Clusters available: 1,000,000,000"
       "\nClusters / Sector: 8\nBytes / Sector: 4,096\n\n"},
      {{0, 1, 3, 1, 512},
       "\n\nDisk size (bytes): 1,536\nFree space (bytes): 512\nPercentage free:   33.33%\n\nNumber of Clusters on "
       "disk: 3\nNumber of Clusters available: 1\nClusters / Sector: 1\nBytes / Sector: 512\n\n"},
      {{0, 1, 7, 7, 512}, "\nPercentage free:  100.00%"},
      // a drive that answers with no units: nothing is free
      {{0, 1, 0, 0, 512},
       "\n\nDisk size (bytes): 0\nFree space (bytes): 0\nPercentage free:    0.00%\n\nNumber of Clusters on disk: "
       "0\nNumber of Clusters available: 0\nClusters / Sector: 1\nBytes / Sector: 512\n\n"},
  };
  for (const Case& c : cases) {
    ClearRaw();
    Raw('F').alloc = c.alloc;
    std::string text = Build('F');
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
}

TEST_F(Report, ATextBufferTooSmallIsCutNotOverrun) {
  Raw('C').fsdName = "ext4";
  CHAR text[40];
  std::memset(text, 'x', sizeof text);
  // A limit of 32 leaves room for 31 characters and the terminator, while the first two lines
  // alone take 37. The cut falls inside the second line, yet the queries still run to their end
  // and pop-ups come back on.
  BuildDriveReport(2, text, 32);
  EXPECT_EQ(std::string(text), std::string("Drive letter: C:\nNo drive label found").substr(0, 31));
  EXPECT_EQ(text[32], 'x');
  EXPECT_EQ(Calls().back(), "error 1");
}

// The box: one bar of a shown drive, Retry querying afresh each time.
class StatusBox : public Report {
 protected:
  // The base set-up has to run first, because it clears the table that SetDrive then fills, and
  // CountShown comes after both drives are in. C and D are taken over so that a click is answered
  // from raw records and not by the platform.
  void SetUp() override {
    Report::SetUp();
    DiskDisplayOptions.vertical = 1;
    SetDrive('C', 100, 0);
    SetDrive('D', 100, 0);
    CountShown();  // pane 300 x 100: C's strip 18..168, D's 168..318
    Raw('C');
    Raw('D');
  }
  // Clicks into a pane of 300 x 100 at the origin, on behalf of owner window 42. The strip
  // positions given in the set-up hold for this size and two shown drives.
  void Click(LONG x, LONG y) { ShowDriveStatus(42, 0, 0, 300, 100, x, y); }
};

TEST_F(StatusBox, RetryQueriesAgainAndCancelCloses) {
  RawDrive& d = Raw('D');
  d.volumeRc = ERROR_NOT_READY;  // no medium yet
  AnswerBoxes({MBID_RETRY, MBID_CANCEL});
  // The action runs after the first box was recorded, so that box still tells of the missing
  // medium and the second report finds it. It runs again at the second box, where it changes
  // nothing. The captured reference stays valid because ClearRaw is not called before TearDown.
  OnBox([&d] { d.volumeRc = NO_ERROR; });  // put in while the box is up
  Click(200, 50);
  ASSERT_EQ(Boxes().size(), 2u);
  for (const Box& box : Boxes()) {
    EXPECT_EQ(box.parent, HWND_DESKTOP);
    EXPECT_EQ(box.owner, 42u);
    EXPECT_EQ(box.title, "Drive Status for D:");
    EXPECT_EQ(box.id, 5u);
    EXPECT_EQ(box.style, 16386u);
  }
  EXPECT_EQ(Boxes()[0].text, "Drive letter: D:\n\nDisk not available\n\n");
  EXPECT_EQ(Boxes()[1].text, std::string("Drive letter: D:\nNo drive label found\nNo serial number found"
                                         "\n\nThis is a local drive") +
                                 kSizes);
  // Pop-ups are on again before each box is shown.
  const std::vector<std::string> calls = {"error 2",  "volser D",     "error 1", "box",     "error 2",
                                          "volser D", "attach D 508", "alloc D", "error 1", "box"};
  EXPECT_EQ(Calls(), calls);
}

TEST_F(StatusBox, AnyOtherAnswerEndsTheReport) {
  for (ULONG answer : {(ULONG)MBID_CANCEL, (ULONG)MBID_ERROR, (ULONG)MBID_OK}) {
    ClearRaw();
    Raw('C');
    // The queued Retry must stay unused: one recorded box proves that the first answer ended the
    // loop. The point (30, 0) lies in C's strip on the pane's bottom edge, which still counts as
    // inside.
    AnswerBoxes({answer, MBID_RETRY});
    Click(30, 0);
    EXPECT_EQ(Boxes().size(), 1u) << answer;
    EXPECT_EQ(Boxes()[0].title, "Drive Status for C:");
  }
}

TEST_F(StatusBox, NothingOutsideTheStrips) {
  // The points lie one to the left of C's strip, one past the end of D's at 318, and one above the
  // pane's height of 100. The empty call list shows that the hit test comes before any query or
  // pop-up switch.
  for (POINTL p : {POINTL{17, 50}, POINTL{319, 50}, POINTL{100, 101}}) {
    Click(p.x, p.y);
    EXPECT_TRUE(Boxes().empty()) << p.x << "," << p.y;
    EXPECT_TRUE(Calls().empty());
  }
  ResetDisks();  // no shown drive at all
  Click(100, 50);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
