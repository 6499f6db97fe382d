// The script language: classic resource statements over expressions that
// the preprocessor has reduced to numbers, | & + - * / ~ << >> and
// parentheses. A parenthesised type name before a value is a cast and is
// dropped, so the API's class constants (((PCSZ)(uintptr_t)0xffff0003u))
// read as plain numbers.
//
//   POINTER id "file.pxm"          BITMAP id "file.pxm"
//   DLGINCLUDE id "header.h"
//   MENU id BEGIN items END        items: MENUITEM "text", id [, style [, attribute]]
//                                         SUBMENU "text", id [, style [, attribute]] BEGIN items END
//   MESSAGETABLE BEGIN id, "text" ... END
//   DLGTEMPLATE id BEGIN
//     DIALOG "title", id, x, y, cx, cy, style, frameFlags BEGIN
//       CONTROL "text", id, x, y, cx, cy, class, style [CTLDATA word, ...]
//     END
//   END
//   HELPTABLE id BEGIN HELPITEM window, subtable, extendedPanel ... END
//   HELPSUBTABLE id BEGIN HELPSUBITEM id, panel ... END
#include <filesystem>
#include <functional>
#include <set>

#include "pmwin.h"
#include "resource.h"
#include "resource_format.h"
#include "script.h"

namespace rc {
namespace {

// Recursive descent with one method per rule of the language. The methods share the cursor i_,
// which only moves forward, and add finished resources to script_. The first fault throws, so no
// method has to recover or undo what it stored.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::vector<std::string> dirs) : t_(std::move(tokens)), dirs_(std::move(dirs)) {}

  Script Run() {
    while (Peek().kind != Tok::End) Statement();
    return std::move(script_);
  }

 private:
  // An index past the end is held at the last token, which Tokenize makes an End, so looking two
  // ahead is valid anywhere. The list must not be empty.
  const Token& Peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  // Stays on End once there. The reference remains good after the step because t_ is not changed
  // while parsing.
  const Token& Next() {
    const Token& t = Peek();
    if (i_ < t_.size() - 1) ++i_;
    return t;
  }
  // Blames the token about to be read. Code that has already read past the fault keeps an earlier
  // position and throws Error itself.
  [[noreturn]] void Fail(const std::string& message) const { throw Error(Peek().at, message); }
  bool IsPunct(const char* p) const { return Peek().kind == Tok::Punct && Peek().text == p; }
  bool IsWord(const char* w) const { return Peek().kind == Tok::Word && Peek().text == w; }
  void Expect(const char* p) {
    if (!IsPunct(p)) Fail(std::string("expected '") + p + "', found '" + Peek().text + "'");
    Next();
  }
  void ExpectWord(const char* w) {
    if (!IsWord(w)) Fail(std::string("expected ") + w + ", found '" + Peek().text + "'");
    Next();
  }
  bool Accept(const char* p) {
    if (!IsPunct(p)) return false;
    Next();
    return true;
  }
  std::string String() {
    if (Peek().kind != Tok::String) Fail("expected a string, found '" + Peek().text + "'");
    return Next().text;
  }

  // Expressions, lowest precedence first.
  int64_t Expr() { return Or(); }
  int64_t Or() {
    int64_t v = And();
    while (Accept("|")) v |= And();
    return v;
  }
  // Each level calls the next tighter one, in C's order: 1 | 2 << 4 is 33, and 1 << 2 + 1 is 8
  // because the sum binds before the shift.
  int64_t And() {
    int64_t v = Shift();
    while (Accept("&")) v &= Shift();
    return v;
  }
  // Counts are cut to 0..63, since a wider shift is undefined in C++. The left shift goes through
  // an unsigned value so that a negative operand keeps its bit pattern.
  int64_t Shift() {
    int64_t v = Sum();
    for (;;) {
      if (Accept("<<"))
        v = int64_t(uint64_t(v) << (Sum() & 63));
      else if (Accept(">>"))
        v >>= (Sum() & 63);
      else
        return v;
    }
  }
  int64_t Sum() {
    int64_t v = Product();
    for (;;) {
      if (Accept("+"))
        v += Product();
      else if (Accept("-"))
        v -= Product();
      else
        return v;
    }
  }
  int64_t Product() {
    int64_t v = Unary();
    for (;;) {
      if (Accept("*")) {
        v *= Unary();
      } else if (IsPunct("/")) {
        Next();
        // Taken before Unary reads the divisor, so the error points at it and not at what follows.
        Position at = Peek().at;
        int64_t d = Unary();
        if (d == 0) throw Error(at, "division by zero");
        v /= d;
      } else {
        return v;
      }
    }
  }
  int64_t Unary() {
    if (Accept("-")) return -Unary();
    // Cut to 32 bits, so ~0 is 0xffffffff and not -1. The difference shows in Id, which takes -1
    // but refuses 0xffffffff.
    if (Accept("~")) return int64_t(~uint64_t(Unary()) & 0xffffffffu);
    if (Accept("+")) return Unary();
    return Primary();
  }
  int64_t Primary() {
    if (Peek().kind == Tok::Number) return Next().number;
    if (IsPunct("(")) {
      // A single word in parentheses is taken as a cast: the three tokens are skipped and Unary
      // reads the value, which may begin with another cast. So (PCSZ)(uintptr_t)5 is 5, and a cast
      // binds tighter than an operator after it.
      if (Peek(1).kind == Tok::Word && Peek(2).kind == Tok::Punct && Peek(2).text == ")") {
        i_ += 3;
        return Unary();
      }
      Next();
      int64_t v = Expr();
      Expect(")");
      return v;
    }
    // Tells an undefined name from a value left out before the next statement word, such as END
    // after a comma.
    if (Peek().kind == Tok::Word && !IsKeyword(Peek().text))
      Fail("unknown name '" + Peek().text + "' (not defined by the headers)");
    Fail("expected a value, found '" + Peek().text + "'");
  }

  static bool IsKeyword(const std::string& word) {
    static const std::set<std::string> keywords = {
        "BEGIN",        "END",         "MENUITEM",    "SUBMENU",      "DIALOG",    "CONTROL",
        "CTLDATA",      "HELPITEM",    "HELPSUBITEM", "POINTER",      "BITMAP",    "MENU",
        "MESSAGETABLE", "DLGTEMPLATE", "HELPTABLE",   "HELPSUBTABLE", "DLGINCLUDE"};
    return keywords.count(word) > 0;
  }

  // Evaluates an expression and checks it before the caller narrows it, so the casts below cannot
  // drop bits unnoticed. The error names where the expression starts.
  int64_t Ranged(int64_t lo, int64_t hi, const char* what) {
    Position at = Peek().at;
    int64_t v = Expr();
    if (v < lo || v > hi) throw Error(at, std::string(what) + " out of range: " + std::to_string(v));
    return v;
  }
  // -1 is allowed and is stored as 0xffff.
  uint16_t Id() { return uint16_t(Ranged(-1, 0xffff, "identifier")); }
  // Accepts both signed and unsigned 32-bit spellings; -1 becomes 0xffffffff.
  uint32_t Flags() { return uint32_t(Ranged(-0x80000000ll, 0xffffffffll, "value")); }
  int32_t Coord() { return int32_t(Ranged(-32768, 32767, "coordinate")); }
  uint32_t ResourceId() { return uint32_t(Ranged(1, 0xffff, "resource id")); }

  void Begin() { ExpectWord("BEGIN"); }
  // Meant as a loop condition: it consumes END when it finds it. Running out of tokens is an error
  // here, which gives the block loops a clear message.
  bool End() {
    if (Peek().kind == Tok::End) Fail("missing END");
    if (!IsWord("END")) return false;
    Next();
    return true;
  }

  // The key is type and id together, so a menu and a dialog may share an id.
  void Unique(uint32_t type, uint32_t id, const Position& at) {
    if (!seen_.insert({type, id}).second)
      throw Error(at, "resource " + std::to_string(id) + " of this type defined twice");
  }

  void Statement() {
    // The word is consumed before its handler runs, so a handler starts at the id, or at BEGIN for
    // MESSAGETABLE.
    static const std::vector<std::pair<const char*, void (Parser::*)()>> statements = {
        {"POINTER", &Parser::Pointer},
        {"BITMAP", &Parser::Bitmap},
        {"MENU", &Parser::Menu},
        {"MESSAGETABLE", &Parser::MessageTable},
        {"DLGTEMPLATE", &Parser::DlgTemplate},
        {"HELPTABLE", &Parser::HelpTable},
        {"HELPSUBTABLE", &Parser::HelpSubtable},
        {"DLGINCLUDE", &Parser::DlgInclude},
    };
    for (const auto& [word, handler] : statements)
      if (IsWord(word)) {
        Next();
        (this->*handler)();
        return;
      }
    Fail("expected a resource statement, found '" + Peek().text + "'");
  }

  void Pointer() { Image(RT_POINTER); }
  void Bitmap() { Image(RT_BITMAP); }
  void Image(uint32_t type) {
    Position at = Peek().at;
    uint32_t id = ResourceId();
    Unique(type, id, at);
    Position fileAt = Peek().at;
    std::string name = String();
    script_.images.push_back({type, id, ReadPixmap(Locate(name, fileAt))});
  }
  // The first directory holding the file wins, so the order of dirs_ matters. An absolute name
  // replaces the directory when joined, and is then looked up as it stands.
  std::string Locate(const std::string& name, const Position& at) {
    for (const std::string& dir : dirs_) {
      std::filesystem::path p = std::filesystem::path(dir) / name;
      if (std::filesystem::exists(p)) return p.string();
    }
    throw Error(at, "pixel map not found: " + name);
  }

  void DlgInclude() {
    Position at = Peek().at;
    uint32_t id = ResourceId();
    Unique(RT_DLGINCLUDE, id, at);
    // The name is kept as written; no file is looked up for it here.
    script_.dlgIncludes.push_back({id, String()});
  }

  void Menu() {
    Position at = Peek().at;
    uint32_t id = ResourceId();
    Unique(RT_MENU, id, at);
    Begin();
    script_.menus.push_back({id, MenuItems(0)});
  }
  // Reads items up to and including the closing END. The outer menu has depth 0, so kMaxDepth
  // levels are accepted, which also bounds the recursion.
  std::vector<MenuItem> MenuItems(int depth) {
    if (depth >= res::format::kMaxDepth) Fail("menus nested too deeply");
    std::vector<MenuItem> items;
    while (!End()) {
      bool submenu = IsWord("SUBMENU");
      if (!submenu && !IsWord("MENUITEM")) Fail("expected MENUITEM, SUBMENU or END, found '" + Peek().text + "'");
      Next();
      MenuItem item;
      item.text = String();
      Expect(",");
      item.id = Id();
      // Only a default: a style in the script replaces it. An attribute can be given only after a
      // style, since the first comma always introduces the style.
      item.style = MIS_TEXT;
      if (Accept(",")) item.style = uint16_t(Ranged(0, 0xffff, "style"));
      if (Accept(",")) item.attribute = uint16_t(Ranged(0, 0xffff, "attribute"));
      if (submenu) {
        // Added to whatever style was given, so a script need not spell it out.
        item.style |= MIS_SUBMENU;
        Begin();
        item.submenu = MenuItems(depth + 1);
      }
      items.push_back(std::move(item));
    }
    return items;
  }

  // Has no id of its own. Several MESSAGETABLE blocks add to the same list, so message ids must
  // differ across all of them.
  void MessageTable() {
    Begin();
    while (!End()) {
      Position at = Peek().at;
      Message m;
      m.id = uint16_t(Ranged(0, 0xffff, "message id"));
      Expect(",");
      m.text = String();
      // Counts the bytes after escapes are decoded.
      if (m.text.size() > 0xffff) throw Error(at, "message too long");
      for (const Message& other : script_.messages)
        if (other.id == m.id) throw Error(at, "message " + std::to_string(m.id) + " defined twice");
      script_.messages.push_back(std::move(m));
    }
  }

  void DlgTemplate() {
    Position at = Peek().at;
    uint32_t id = ResourceId();
    Unique(RT_DIALOG, id, at);
    Begin();
    ExpectWord("DIALOG");
    DialogItem frame;
    frame.classAtom = 0xffff0001u;  // WC_FRAME
    frame.text = String();
    Expect(",");
    Placement(&frame);
    Expect(",");
    frame.style = Flags();
    Expect(",");
    frame.frameFlags = Flags();
    Begin();
    while (!End()) frame.children.push_back(Control());
    // The loop above consumed the END of DIALOG; this one closes DLGTEMPLATE. A template therefore
    // holds exactly one DIALOG.
    if (!End()) Fail("expected END of DLGTEMPLATE, found '" + Peek().text + "'");
    script_.dialogs.push_back({id, std::move(frame)});
  }
  // The part DIALOG and CONTROL have in common. The comma after cy is left to the caller.
  void Placement(DialogItem* item) {
    item->id = Id();
    Expect(",");
    item->x = Coord();
    Expect(",");
    item->y = Coord();
    Expect(",");
    item->cx = Coord();
    Expect(",");
    item->cy = Coord();
  }
  DialogItem Control() {
    ExpectWord("CONTROL");
    DialogItem c;
    c.text = String();
    Expect(",");
    Placement(&c);
    Expect(",");
    if (Peek().kind == Tok::String) {
      c.className = Next().text;
    } else {
      c.classAtom = Flags();
      // A class constant carries 0xffff in its high word: 0xffff0003 passes, a plain 3 does not.
      if (c.classAtom >> 16 != 0xffff) Fail("a class must be a WC_ class or a name in quotes");
    }
    Expect(",");
    c.style = Flags();
    if (IsWord("CTLDATA")) {
      Next();
      // Words are stored low byte first, so 0x1234 becomes 34 12 and -1 becomes ff ff. The list
      // goes on as long as a comma follows.
      do {
        uint16_t w = uint16_t(Ranged(-32768, 0xffff, "control data word"));
        c.controlData.push_back(uint8_t(w));
        c.controlData.push_back(uint8_t(w >> 8));
      } while (Accept(","));
    }
    return c;
  }

  void HelpTable() {
    Position at = Peek().at;
    uint32_t id = ResourceId();
    Unique(RT_HELPTABLE, id, at);
    Begin();
    std::vector<HelpEntry> entries;
    while (!End()) {
      ExpectWord("HELPITEM");
      HelpEntry e;
      e.window = NonZeroId();
      Expect(",");
      // Must be 1 or more, but is not matched against the subtables read so far, so the
      // HELPSUBTABLE may come later in the script.
      e.subtable = uint16_t(ResourceId());
      Expect(",");
      e.extendedPanel = Id();
      entries.push_back(e);
    }
    script_.helpTables.push_back({id, std::move(entries)});
  }
  void HelpSubtable() {
    Position at = Peek().at;
    uint32_t id = ResourceId();
    Unique(RT_HELPSUBTABLE, id, at);
    Begin();
    std::vector<HelpSubitem> items;
    while (!End()) {
      ExpectWord("HELPSUBITEM");
      HelpSubitem item;
      item.id = NonZeroId();
      Expect(",");
      // Unlike the id before it, a panel may be 0.
      item.panel = Id();
      items.push_back(item);
    }
    script_.helpSubtables.push_back({id, std::move(items)});
  }
  // A 0 would end the stored table early.
  uint16_t NonZeroId() { return uint16_t(Ranged(1, 0xffff, "window id")); }

  std::vector<Token> t_;
  std::vector<std::string> dirs_;
  size_t i_ = 0;
  Script script_;
  // Type and id of each resource defined so far, for Unique.
  std::set<std::pair<uint32_t, uint32_t>> seen_;
};

}  // namespace

// The parser lives for this one call, since Run moves the finished script out of it.
Script Parse(const std::string& source, const std::string& file, const std::vector<std::string>& searchDirs) {
  return Parser(Tokenize(source, file), searchDirs).Run();
}

}  // namespace rc
