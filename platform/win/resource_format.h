// The compiled form of each resource type, written by tools/rc and read by
// the loader in resource.cpp. Everything is little-endian and packed.
//
//   string    u16 length, then that many bytes (no terminator)
//   menu      u16 count, then count items:
//               u16 style, u16 attribute, u16 id, string text, menu submenu
//   dialog    one item, the frame, whose children are the controls:
//               u32 classAtom, string className, string text, u32 style,
//               u32 frameFlags, u16 id, i32 x, i32 y, i32 cx, i32 cy,
//               u16 length + bytes of control data, u16 count, count items
//   message   one bundle of up to 16 messages, resource id = message id / 16 + 1:
//               u16 count, then count times u16 id, string text
//   image     u16 width, u16 height, u16 hotX, u16 hotY, u8 bitCount,
//             u8 colours, colours times u32 0x00RRGGBB,
//             pels: top row first, two per byte, high nibble left,
//             mask: top row first, eight per byte, high bit left, 1 = transparent
//   help table, help subtable: the platform's own layouts (USHORT/ULONG records
//             ending in a USHORT 0), so the help manager may read them raw
//   dialog include: the header name and a terminating 0
#pragma once
#include <cstdint>

namespace res::format {

// Deeper nesting than this marks a damaged blob, not a real menu or dialog.
constexpr int kMaxDepth = 8;
constexpr uint32_t kMessagesPerBundle = 16;
constexpr uint32_t kMaxColours = 16;
constexpr uint32_t kMaxImageSide = 1024;

constexpr uint32_t MessageBundle(uint32_t messageId) { return messageId / kMessagesPerBundle + 1; }

}  // namespace res::format
