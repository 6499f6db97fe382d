// The help library file (LODESTAT.HLP), written by tools/hc and read by
// library.cpp. Little-endian, packed; every offset counts from the start of
// the file and every record lies inside it.
//
//   header, 32 bytes
//     0  "LHLP"
//     4  u16 version (kVersion)      6  u16 header size (32)
//     8  u32 file size               12 u32 panel count
//     16 u32 panel table offset      20 u32 index entry count
//     24 u32 index table offset      28 u32 0
//   panel record, 20 bytes, in contents order
//     u16 number (1..65535, each once), u8 contents level (1..kMaxLevel), u8 0,
//     u32 title offset, u16 title length, u16 0, u32 body offset, u32 body length
//   index record, 8 bytes, sorted by text
//     u32 text offset, u16 text length, u16 panel number
//   body: blocks, each u8 kind, u8 0, u16 length, then that many bytes of
//     inline text: UTF-8 bytes from 0x20, and the codes below
#pragma once
#include <cstdint>

namespace help::format {

constexpr char kMagic[4] = {'L', 'H', 'L', 'P'};
constexpr uint16_t kVersion = 1;
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kPanelRecordSize = 20;
constexpr uint32_t kIndexRecordSize = 8;
constexpr uint32_t kBlockHeaderSize = 4;
constexpr uint8_t kMaxLevel = 6;

enum BlockKind : uint8_t {
  kParagraph = 1,
  kHeading = 2,
  kBullet = 3,    // one item of a bulleted list
  kNumbered = 4,  // one item of a numbered list; numbers count up within a run of items
};

// Inline codes: emphasis on and off; a link is kLinkStart, the target
// panel as u16, the link's text, kLinkEnd. Links do not nest and end
// inside their block.
constexpr uint8_t kEmphasis = 0x01;
constexpr uint8_t kLinkStart = 0x02;
constexpr uint8_t kLinkEnd = 0x03;
constexpr uint8_t kFirstText = 0x20;

}  // namespace help::format
