// The resources compiled into the program: what the frame, the message
// boxes, the dialogs and the help manager load by id.
#include <gtest/gtest.h>

#include <os2.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "lodestat.h"
#include "resource.h"

namespace {

// Predefined window classes as the loader reports them in classAtom: 0xffff in the high half, the
// class number in the low half.
const uint32_t kClassButton = 0xffff0003u, kClassStatic = 0xffff0005u, kClassListBox = 0xffff0007u,
               kClassSpin = 0xffff0020u, kClassValueSet = 0xffff0027u, kClassFrame = 0xffff0001u;

// One expected menu entry. The text includes the tilde that marks the mnemonic, so moving a
// mnemonic to another letter fails the comparison as well.
struct ExpectedItem {
  const char* text;
  uint16_t id, style, attribute;
};

// Compares one menu level, in order. The sizes are asserted first because the loop indexes both
// lists with one counter. Submenus are not followed, so the caller passes each level itself. The
// function returns void because a fatal gtest assertion leaves by a plain return.
void ExpectItems(const std::vector<res::MenuItem>& items, const std::vector<ExpectedItem>& expected) {
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].id, expected[i].id);
    EXPECT_EQ(items[i].style, expected[i].style);
    EXPECT_EQ(items[i].attribute, expected[i].attribute);
  }
}

TEST(ProgramResources, MenuIsTheTwoPullDownsExactly) {
  res::Menu menu;
  ASSERT_TRUE(res::LoadMenu(0, ID_MAINWND, &menu));
  ExpectItems(menu.items, {{"~Settings", 20, MIS_TEXT | MIS_SUBMENU, 0}, {"~Help", 30, MIS_TEXT | MIS_SUBMENU, 0}});
  ExpectItems(menu.items[0].submenu, {{"~Disk Settings", 22, MIS_TEXT, 0},
                                      {"Dis~k Display", 21, MIS_TEXT, 0},
                                      {"C~PU Settings", 23, MIS_TEXT, 0},
                                      {"CP~U Display", 25, MIS_TEXT, 0},
                                      {"Display ~Colors", 24, MIS_TEXT, 0},
                                      {"E~xit", 10, MIS_TEXT, 0}});
  ExpectItems(menu.items[1].submenu, {{"~Help index", 31, MIS_TEXT, 0},
                                      {"~General help", 32, MIS_TEXT, 0},
                                      {"~Using help", 33, MIS_TEXT, 0},
                                      {"", 0xffff, MIS_SEPARATOR, MIA_DISABLED},
                                      {"~Product information", 34, MIS_TEXT, 0}});
  // Pull-downs are the last level: no entry inside them may open a further submenu.
  for (const res::MenuItem& pullDown : menu.items)
    for (const res::MenuItem& item : pullDown.submenu) EXPECT_TRUE(item.submenu.empty()) << item.text;
}

// Checks the table in both directions: the listed ids load with their exact text, and the other
// ids below 200 fail to load. Id 45 lies inside the range but is not listed, so it has to be
// absent.
TEST(ProgramResources, MessageTableHoldsExactlyMessages41To52) {
  const std::vector<std::pair<uint32_t, const char*>> expected = {
      {41, "Initialization failed."},
      {42, "Failed to create main window."},
      {43, "lodestat.ini file was not found, it will be created"},
      {44, "lodestat.ini file could not be created: fatal error"},
      {46, "Could not set Color dialog color"},
      {47, "Could not select default Color"},
      {48, "Could not create memory device presentation space"},
      {49, "Could not create memory device context"},
      {50, "Could not display help for Lodestat"},
      {51, "Could not display product info"},
      {52, "The settings could not be stored."},
  };
  for (const auto& [id, text] : expected) {
    std::string loaded;
    ASSERT_TRUE(res::LoadMessage(0, id, &loaded)) << id;
    EXPECT_EQ(loaded, text);
    // 59 characters and the terminating null make 60 bytes, so a text of 60 characters would
    // already be too long.
    EXPECT_LE(loaded.size(), 59u) << "must fit the program's 60-byte buffer";
  }
  // Shared by all the failing loads below and checked once after them, which shows that a failed
  // load leaves the caller's string alone.
  std::string none = "untouched";
  for (uint32_t id = 0; id < 200; ++id) {
    bool listed = false;
    for (const auto& e : expected) listed |= e.first == id;
    if (!listed) {
      EXPECT_FALSE(res::LoadMessage(0, id, &none)) << id;
    }
  }
  EXPECT_EQ(none, "untouched");
  // Stored in the bundles of 16 the message table is made of.
  EXPECT_NE(res::Find(0, RT_MESSAGE, 3, nullptr), nullptr);
  // A message's bundle number is its id divided by 16, plus 1. Messages 41 to 47 fall in bundle 3,
  // since 41 / 16 is 2, and 48 to 52 fall in bundle 4, since 48 / 16 is 3.
  EXPECT_NE(res::Find(0, RT_MESSAGE, 4, nullptr), nullptr);
}

// Collects the distinct colours of the pels that show. The top byte of a pel is its alpha, and
// pels where it is 0 are skipped, so whatever colour lies under the transparent part of an icon
// does not count towards the limit of 16.
std::set<uint32_t> Colours(const res::Image& image) {
  std::set<uint32_t> colours;
  for (uint32_t p : image.argb)
    if (p >> 24) colours.insert(p);
  return colours;
}

TEST(ProgramResources, IconIs64By64In16ColoursWithCentredHotSpot) {
  res::Image icon;
  ASSERT_TRUE(res::LoadImage(0, RT_POINTER, ID_MAINWND, &icon));
  EXPECT_EQ(icon.width, 64);
  EXPECT_EQ(icon.height, 64);
  // Four bits per pel allow 2 to the 4th, or 16, colours, which is the bound the set of colours is
  // held to further down.
  EXPECT_EQ(icon.bitCount, 4u);
  EXPECT_EQ(icon.hotX, 32);
  EXPECT_EQ(icon.hotY, 32);
  // Asserted rather than expected, because the pels are indexed directly below and a short array
  // would be read past its end.
  ASSERT_EQ(icon.argb.size(), 64u * 64u);
  EXPECT_LE(Colours(icon).size(), 16u);
  // Its mask lets the desktop show through the rounded corners, not the middle.
  EXPECT_EQ(icon.argb[0] >> 24, 0u);
  // Pels are stored row by row, so row 32, column 32 of the 64-wide image is index 32 * 64 + 32 =
  // 2080. It must be fully opaque, while the corner pel at index 0 must be fully transparent.
  EXPECT_EQ(icon.argb[32 * 64 + 32] >> 24, 0xffu);
}

TEST(ProgramResources, ProductBitmapIs100By100In16Colours) {
  res::Image bitmap;
  ASSERT_TRUE(res::LoadImage(0, RT_BITMAP, IDB_PRODUCT, &bitmap));
  EXPECT_EQ(bitmap.width, 100);
  EXPECT_EQ(bitmap.height, 100);
  EXPECT_EQ(bitmap.bitCount, 4u);
  EXPECT_LE(Colours(bitmap).size(), 16u);
  // A fatal assertion, so a bitmap with wrong alpha stops at its first bad pel and does not report
  // up to 10,000 of them.
  for (uint32_t p : bitmap.argb) ASSERT_EQ(p >> 24, 0xffu) << "a bitmap has no transparent pels";
}

TEST(ProgramResources, DialogIncludeNamesTheHeader) {
  uint32_t size = 0;
  const uint8_t* data = res::Find(0, RT_DLGINCLUDE, 1, &size);
  ASSERT_NE(data, nullptr);
  // The name has 10 characters. The length of 11 takes in the terminating null, which therefore
  // has to be part of the stored resource and of its size.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), std::string("lodestat.h", 11));
}

// What is expected of one dialog as a whole: its id, title, position and size in the template, and
// the number of controls directly inside the frame.
struct Template {
  uint32_t id;
  const char* title;
  int32_t x, y, cx, cy;
  size_t controls;
};

// The control counts here have to agree with the id lists in ControlsComeInTemplateOrder: 2100 has
// 32 controls and 32 ids there. Adding or removing a control means changing both.
const Template kTemplates[] = {
    {2100, "Disk Display Settings", 86, 30, 307, 183, 32},       {2200, "Disk Setttings", 180, 67, 181, 149, 9},
    {2300, "Processor Settings", 152, 94, 213, 101, 11},         {2400, "Colors", 169, 102, 203, 98, 12},
    {2500, "Processor Display Settings", 109, 72, 306, 132, 26}, {2600, "Lodestat Info", 198, 62, 145, 139, 5},
};

TEST(ProgramResources, EveryDialogFollowsTheTemplateConventions) {
  // Compared for equality, so an extra style bit fails as much as a missing one. WS_VISIBLE is not
  // among these bits: the frames are stored hidden, while each control inside them must carry it.
  const uint32_t frameStyle = WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOMOVEWITHOWNER | FS_DLGBORDER | FS_SCREENALIGN;
  for (const Template& t : kTemplates) {
    SCOPED_TRACE(t.title);
    res::Dialog dialog;
    ASSERT_TRUE(res::LoadDialog(0, t.id, &dialog));
    const res::DialogItem& frame = dialog.frame;
    EXPECT_EQ(frame.classAtom, kClassFrame);
    EXPECT_EQ(frame.text, t.title);
    EXPECT_EQ(frame.id, t.id);
    EXPECT_EQ(frame.style, frameStyle);
    EXPECT_EQ(frame.frameFlags, FCF_TITLEBAR | FCF_SYSMENU);
    // Gathered into vectors so that a mismatch prints all four numbers of both rectangles at once.
    EXPECT_EQ(std::vector<int32_t>({frame.x, frame.y, frame.cx, frame.cy}),
              std::vector<int32_t>({t.x, t.y, t.cx, t.cy}));
    EXPECT_EQ(frame.children.size(), t.controls);
    for (const res::DialogItem& c : frame.children) {
      EXPECT_TRUE(c.style & WS_VISIBLE) << c.id;
      // The templates are flat: controls hang directly from the frame and have no children, which
      // is why FindControl searches one level only.
      EXPECT_TRUE(c.children.empty()) << c.id;
    }
  }
}

// Control id 0 stands for the first control of that id in template order:
// the statics that reuse ids are picked by their text instead.
struct Control {
  // Together with id and text this selects the control. The remaining fields are the values that
  // the control found must have.
  uint32_t dialog;
  uint16_t id;
  const char* text;
  uint32_t classAtom, style;
  int32_t x, y, cx, cy;
};

// The styles shared by the numeric spin buttons in the table below. WS_GROUP and WS_TABSTOP are
// left out because they differ from one to another, so each entry adds its own.
const uint32_t kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT | SPBS_NOBORDER | SPBS_FASTSPIN | WS_VISIBLE;
const uint32_t kText = SS_TEXT | WS_VISIBLE;

// A selection, not the full templates: dialog 2400 has 12 controls and three of them appear here.
// The ids and order of all controls are checked by ControlsComeInTemplateOrder.
const Control kControls[] = {
    // The first tab stops, whose notifications trigger the deferred loading.
    {2100, DDISP_WIDTH_SIZE, "proportional to disk size", kClassButton,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 15, 158, 117, 10},
    {2100, DDISP_WIDTH_EVEN, "evenly spaced with other bars", kClassButton, BS_AUTORADIOBUTTON | WS_VISIBLE, 15, 148,
     141, 10},
    {2100, DDISP_FULL, "", kClassSpin, kSpin | WS_GROUP | WS_TABSTOP, 191, 38, 40, 12},
    {2100, DDISP_MARK95, "at 95% full", kClassButton, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 190, 88, 63, 10},
    {2100, DDISP_SAVE, "Save", kClassButton, BS_PUSHBUTTON | WS_TABSTOP | BS_DEFAULT | WS_VISIBLE, 158, 5, 40, 14},
    {2100, DDISP_HELP, "Help", kClassButton, BS_PUSHBUTTON | WS_TABSTOP | BS_HELP | BS_NOPOINTERFOCUS | WS_VISIBLE, 201,
     5, 40, 14},
    {2100, 2125, "Display disk scale markers:", kClassStatic, kText, 181, 170, 123, 8},
    {2200, 209, "Display space usage on:", kClassStatic, kText | WS_GROUP, 9, 137, 111, 8},
    {2200, DSET_SELECTED, "selected disks:", kClassButton, BS_AUTORADIOBUTTON | WS_VISIBLE, 11, 104, 77, 10},
    {2200, DSET_DRIVES, "", kClassListBox, LS_MULTIPLESEL | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 23, 27, 35, 75},
    {2200, DSET_OK, "Ok", kClassButton, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 6, 4, 40, 14},
    {2300, PSET_RECAL_STARTUP, "Re-calibrate maximum load at each startup", kClassButton,
     BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 11, 86, 197, 10},
    {2300, PSET_LOAD_SOURCE, "Use the system's counters (no idle loops)", kClassButton,
     BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 11, 34, 197, 10},
    {2300, PSET_CANCEL, "Cancel", kClassButton, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 62, 4, 44, 14},
    {2300, PSET_HELP, "Help", kClassButton, BS_PUSHBUTTON | WS_TABSTOP | BS_HELP | BS_NOPOINTERFOCUS | WS_VISIBLE, 152,
     4, 40, 14},
    {2400, COLOR_CPUGRAPH, "CPU Graph Color", kClassButton, BS_USERBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 4, 85,
     80, 10},
    {2400, COLOR_BACKGROUND, "Background Color", kClassButton, BS_USERBUTTON | WS_VISIBLE, 4, 25, 82, 10},
    {2400, COLOR_VALUESET, "", kClassValueSet,
     VS_COLORINDEX | VS_BORDER | VS_ITEMBORDER | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 107, 26, 92, 68},
    {2500, PDISP_INTERVAL, "", kClassSpin, kSpin | WS_TABSTOP, 33, 110, 43, 12},
    {2500, PDISP_USER, "number of user defined loads", kClassButton, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 149,
     58, 151, 10},
    {2500, PDISP_USERLOAD, "", kClassSpin, kSpin | WS_GROUP | WS_TABSTOP, 161, 41, 39, 12},
    {2500, 215, "Update CPU usage graph ", kClassStatic, kText | WS_GROUP, 7, 119, 108, 8},
    {2500, 2518, "maximum load.", kClassStatic, kText, 161, 31, 74, 8},
    {2600, INFO_OK, "Ok", kClassButton, BS_PUSHBUTTON | WS_TABSTOP | BS_DEFAULT | WS_VISIBLE, 51, 8, 40, 14},
    {2600, INFO_BITMAP, "#2", kClassStatic, SS_BITMAP | WS_GROUP | WS_VISIBLE, 39, 82, 21, 16},
    {2600, INFO_VERSION, "Version 1.1", kClassStatic, SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP | WS_VISIBLE, 42, 29,
     58, 8},
};

// Returns the first control whose id and text both match, or null. A control with the right id but
// a changed caption therefore counts as not found. The pointer leads into the dialog passed in, so
// it is good only as long as that dialog lives and its children are not changed.
const res::DialogItem* FindControl(const res::Dialog& dialog, const Control& want) {
  for (const res::DialogItem& c : dialog.frame.children)
    if (c.id == want.id && c.text == want.text) return &c;
  return nullptr;
}

TEST(ProgramResources, ControlsCarryTheirTemplateValues) {
  for (const Control& want : kControls) {
    SCOPED_TRACE(std::to_string(want.dialog) + " control " + std::to_string(want.id));
    res::Dialog dialog;
    ASSERT_TRUE(res::LoadDialog(0, want.dialog, &dialog));
    const res::DialogItem* c = FindControl(dialog, want);
    // Fatal because c is dereferenced below. It ends the whole test, so the table entries after a
    // missing control are not checked in that run.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->classAtom, want.classAtom);
    EXPECT_EQ(c->style, want.style);
    // Position and size as the template stores them, relative to the dialog and not to the screen.
    EXPECT_EQ(std::vector<int32_t>({c->x, c->y, c->cx, c->cy}),
              std::vector<int32_t>({want.x, want.y, want.cx, want.cy}));
  }
}

// Template order is tab order and decides the radio groups and the first focus.
TEST(ProgramResources, ControlsComeInTemplateOrder) {
  // The complete id sequence of each dialog. When a control is added, its id belongs at the place
  // it takes in the template, not in numeric order: 2300 starts with 2307 and ends with 2313.
  const std::vector<std::pair<uint32_t, std::vector<uint16_t>>> orders = {
      {2100, {2119, 2118, 2113, 2112, 2101, 2102, 2111, 2117, 2120, 2121, 2107, 2104, 2106, 2105, 2108, 2109,
              2110, 2115, 2114, 2103, 2116, 2122, 209,  210,  222,  227,  230,  213,  212,  214,  215,  2125}},
      {2200, {209, 2201, 2202, 2207, 2204, 2205, 2203, 2206, 2208}},
      {2300, {2307, 2306, 2303, 2302, 2311, 2308, 2304, 2310, 2301, 2312, 2313}},
      {2400, {2403, 2405, 2409, 2404, 2410, 2406, 2401, 2411, 2407, 2402, 2408, 2412}},
      {2500, {2506, 2505, 2501, 2502, 2503, 2504, 2507, 2511, 2512, 2514, 2516, 2508, 2509,
              2510, 2513, 215,  216,  217,  218,  219,  220,  221,  211,  2515, 2517, 2518}},
      {2600, {2601, 2711, 2603, 2606, 2602}},
  };
  for (const auto& [id, order] : orders) {
    res::Dialog dialog;
    ASSERT_TRUE(res::LoadDialog(0, id, &dialog));
    std::vector<uint16_t> ids;
    for (const res::DialogItem& c : dialog.frame.children) ids.push_back(c.id);
    // Comparing whole vectors covers a swapped, a missing and an extra control alike, and a
    // failure prints the ids on both sides.
    EXPECT_EQ(ids, order) << "dialog " << id;
  }
}

TEST(ProgramResources, ValueSetCarriesItsFourByFourCreationRecord) {
  res::Dialog dialog;
  ASSERT_TRUE(res::LoadDialog(0, IDD_COLORS, &dialog));
  // FindControl looks only at the id and the text, so the zeros for class, style and rectangle are
  // fillers and are not compared.
  const res::DialogItem* valueSet = FindControl(dialog, {2400, COLOR_VALUESET, "", 0, 0, 0, 0, 0, 0});
  ASSERT_NE(valueSet, nullptr);
  // Read with the low byte first, this is a 32-bit 8, the length of the record itself, followed by
  // two 16-bit fours for the rows and columns.
  EXPECT_EQ(valueSet->controlData, std::vector<uint8_t>({8, 0, 0, 0, 4, 0, 4, 0}));
  for (const res::DialogItem& c : dialog.frame.children)
    if (c.id != COLOR_VALUESET) {
      // The value set is the one control in this dialog that brings creation data, so a record
      // attached to a neighbour by mistake shows up here.
      EXPECT_TRUE(c.controlData.empty()) << c.id;
    }
}

TEST(ProgramResources, HelpTableEntriesAsStored) {
  std::vector<res::HelpTableEntry> entries;
  ASSERT_TRUE(res::LoadHelpTable(0, HELP_TABLE, &entries));
  // Each triple is window, subtable and extended panel. Entries are compared in stored order,
  // which is not sorted by subtable: 3007 comes fourth, before 3005.
  const std::vector<std::array<uint16_t, 3>> expected = {
      {1, 3002, 3000}, {1, 3003, 3021}, {1, 3004, 3022}, {1, 3007, 3025},
      {1, 3005, 3023}, {1, 3006, 3024}, {1, 3008, 3600}, {1, 3009, 3700},
  };
  ASSERT_EQ(entries.size(), expected.size());
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ((std::array<uint16_t, 3>{entries[i].window, entries[i].subtable, entries[i].extendedPanel}), expected[i])
        << "entry " << i + 1;
  // The raw form the help manager reads: 8-byte entries, subtables as resource ids, a closing 0.
  uint32_t size = 0;
  const uint8_t* raw = res::Find(0, RT_HELPTABLE, HELP_TABLE, &size);
  // Eight entries of 8 bytes and a closing 2-byte zero make 66 bytes. The size is asserted before
  // any byte is read, which keeps the indexes up to 65 below within the data.
  ASSERT_EQ(size, 8u * 8u + 2u);
  // The first entry, {1, 3002, 3000}, in raw form with the low byte first: 1, then 0xffff ahead of
  // the resource id, then 0x0bba, which is 3002, and 0x0bb8, which is 3000. LoadHelpTable leaves
  // the 0xffff out of what it returns.
  EXPECT_EQ(std::vector<uint8_t>(raw, raw + 8), std::vector<uint8_t>({1, 0, 0xba, 0x0b, 0xff, 0xff, 0xb8, 0x0b}));
  // The two bytes are combined with a bitwise or, which gives 0 only when both of them are 0.
  EXPECT_EQ(raw[64] | raw[65], 0);
}

TEST(ProgramResources, HelpSubtablesAsStored) {
  using Items = std::vector<std::pair<uint16_t, uint16_t>>;
  // Each pair leads from an id to its help panel. Subtable 3002 uses the menu ids checked in the
  // menu test. Subtables 3003 to 3008 start with the id of the dialog itself and go on with its
  // controls, and several controls may share a panel, as 2101 and 2102 share 3101.
  const std::vector<std::pair<uint32_t, Items>> expected = {
      {3002,
       {{10, 3010},
        {20, 3020},
        {21, 3021},
        {22, 3022},
        {23, 3023},
        {24, 3024},
        {25, 3025},
        {30, 3030},
        {31, 3031},
        {32, 3032},
        {33, 3033}}},
      {3003,
       {{2100, 3021}, {2101, 3101}, {2102, 3101}, {2103, 3108}, {2104, 3102}, {2105, 3102}, {2106, 3102}, {2107, 3102},
        {2108, 3102}, {2109, 3102}, {2110, 3102}, {2111, 3103}, {2112, 3104}, {2113, 3104}, {2114, 3108}, {2115, 3102},
        {2116, 3108}, {2117, 3105}, {2118, 3106}, {2119, 3106}, {2120, 3107}, {2121, 3503}}},
      {3004,
       {{2200, 3022},
        {2201, 3201},
        {2202, 3201},
        {2203, 3202},
        {2204, 3201},
        {2205, 3202},
        {2206, 3202},
        {2207, 3201}}},
      {3005,
       {{2300, 3023},
        {2302, 3301},
        {2303, 3301},
        {2304, 3304},
        {2306, 3302},
        {2307, 3302},
        {2308, 3304},
        {2310, 3304},
        {2311, 3303},
        {2312, 3305}}},
      {3006,
       {{2400, 3024},
        {2401, 3401},
        {2402, 3402},
        {2403, 3401},
        {2404, 3401},
        {2405, 3401},
        {2406, 3401},
        {2407, 3402},
        {2408, 3402},
        {2409, 3401},
        {2410, 3401},
        {2411, 3401}}},
      {3007,
       {{2500, 3025},
        {2501, 3501},
        {2502, 3501},
        {2503, 3501},
        {2504, 3501},
        {2505, 3501},
        {2506, 3502},
        {2507, 3503},
        {2508, 3505},
        {2509, 3505},
        {2510, 3505},
        {2511, 3504},
        {2512, 3504}}},
      {3008, {{2600, 3600}, {2601, 3600}}},
      {3009, {{2700, 3700}, {2727, 3701}}},
  };
  for (const auto& [id, items] : expected) {
    std::vector<res::HelpSubtableItem> loaded;
    ASSERT_TRUE(res::LoadHelpSubtable(0, id, &loaded)) << id;
    Items got;
    // Copied into the same pair type as the expected list, so that the two can be compared as a
    // whole, order included.
    for (const res::HelpSubtableItem& item : loaded) got.push_back({item.id, item.panel});
    EXPECT_EQ(got, items) << "subtable " << id;
    uint32_t size = 0;
    const uint8_t* raw = res::Find(0, RT_HELPSUBTABLE, id, &size);
    // A 2-byte item size, 4 bytes for each item and a 2-byte end: subtable 3008 with its two items
    // takes 2 + 8 + 2 = 12 bytes.
    ASSERT_EQ(size, 2u + 4u * items.size() + 2u);
    // Two words are the 4 bytes of one item, its id and its panel. The shift binds tighter than
    // the or, so this reads a 16-bit number with the low byte first.
    EXPECT_EQ(raw[0] | raw[1] << 8, 2) << "item size in words";
  }
  // 3010 is a panel named inside subtable 3002, not a subtable of its own, so looking it up as one
  // must find nothing.
  EXPECT_EQ(res::Find(0, RT_HELPSUBTABLE, 3010, nullptr), nullptr);
}

// The other tests load from module 0. The menu id used here exists there, so a failure for modules
// 1 and 7 shows that the module number is checked and not ignored.
TEST(ProgramResources, OnlyTheProgramModuleHasResources) {
  res::Menu menu;
  EXPECT_FALSE(res::LoadMenu(1, ID_MAINWND, &menu));
  EXPECT_EQ(res::Find(7, RT_MENU, ID_MAINWND, nullptr), nullptr);
}

}  // namespace
