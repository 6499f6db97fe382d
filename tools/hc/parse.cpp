// The markup reader: one line at a time, a block open until a blank line,
// a command or another block's marker ends it.
#include <cctype>
#include <cstring>

#include "compiler.h"
#include "library_format.h"
#include "utf8/utf8.h"

namespace hc {
namespace {

namespace f = help::format;

// Turns help markup into the panels, blocks, spans and index entries of a library. ParseMarkup
// cuts the source into lines and hands each to Line, which runs a command, opens a block or adds
// to the open one. A block's text gathers in Reader until CloseBlock splits it into spans, so
// faults in inline markup are reported only then, at the line where the block began. The pointer
// open leads into the current panel's blocks, so it must be closed before another block is added
// or the panel changes.
struct Reader {
  const std::string& name;
  Diagnostics* diag;
  help::Library* lib;
  int line = 0;
  help::Panel* panel = nullptr;
  help::Block* open = nullptr;  // the block later lines continue
  std::string text;             // of the open block, not yet split into spans
  int openLine = 0;
};

// The line as the library keeps it: UTF-8, tabs as blanks; false for bytes
// that are not UTF-8 or for control characters.
bool TextOf(const std::string& in, std::string* out) {
  out->clear();
  for (size_t at = 0; at < in.size();) {
    const size_t first = at;
    const char32_t c = utf8::Next(in, &at);
    if (c == '\t') {
      *out += ' ';
      continue;
    }
    // Next yields the replacement character for malformed bytes; one that the source itself spells
    // as EF BF BD is real text and passes.
    const bool replaced = c == utf8::kReplacement && in.compare(first, at - first, "\xEF\xBF\xBD") != 0;
    if (replaced || c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    out->append(in, first, at - first);
  }
  return true;
}

void AddSpan(help::Block* block, std::string* text, bool emphasis, uint16_t link) {
  if (text->empty()) return;
  block->spans.push_back(help::Span{*text, emphasis, link});
  text->clear();
}

// "*emphasis*", "[text](panel)" and backslash escapes into spans.
bool SplitInline(const std::string& s, help::Block* block, std::string* why) {
  std::string text;
  bool emphasis = false;
  uint16_t link = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size()) {
      text += s[++i];
    } else if (c == '*') {
      AddSpan(block, &text, emphasis, link);
      emphasis = !emphasis;
    } else if (c == '[' && !link) {
      AddSpan(block, &text, emphasis, link);
      // In "[See](12)" close is 4 and end is 8, so the number is 2 characters from 6 and the text
      // 3 from 1.
      size_t close = s.find("](", i);
      size_t end = close == std::string::npos ? close : s.find(')', close);
      if (end == std::string::npos) return *why = "a link without its \"](panel)\"", false;
      std::string number = s.substr(close + 2, end - close - 2);
      unsigned long n = 0;
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
          (n = std::stoul(number)) == 0 || n > 65535)
        return *why = "a link to \"" + number + "\", which is no panel number", false;
      std::string inner = s.substr(i + 1, close - i - 1);
      if (inner.empty()) return *why = "a link without text", false;
      link = static_cast<uint16_t>(n);
      help::Block linked;
      // The inner text cannot hold a whole link: close is the first "](" after the bracket, so a
      // second unescaped "[" finds none and is refused.
      if (!SplitInline(inner, &linked, why)) return false;
      for (help::Span& span : linked.spans) {
        span.link = link;
        // Emphasis inside a link reverses that around it: in "*see [the *big* one](5)*" the word
        // "big" comes out plain.
        span.emphasis = span.emphasis != emphasis;
        block->spans.push_back(span);
      }
      link = 0;
      i = end;
    } else if (c == ']' || c == '[') {
      return *why = std::string("a stray \"") + c + "\" (write \\" + c + ")", false;
    } else {
      text += c;
    }
  }
  if (emphasis) return *why = "emphasis \"*\" left open", false;
  AddSpan(block, &text, emphasis, link);
  return true;
}

void CloseBlock(Reader& r) {
  if (!r.open) return;
  std::string why;
  if (!SplitInline(r.text, r.open, &why)) r.diag->Error(r.name, r.openLine, why);
  // Markers alone, as in "- **", leave no span. The open block is the last of r.panel, so this
  // removes the right one only while r.panel is unchanged.
  if (r.open->spans.empty()) r.panel->blocks.pop_back();
  r.open = nullptr;
  r.text.clear();
}

void OpenBlock(Reader& r, uint8_t kind, const std::string& text) {
  CloseBlock(r);
  if (!r.panel) return r.diag->Error(r.name, r.line, "text before the first @panel");
  r.panel->blocks.push_back(help::Block{kind, {}});
  r.open = &r.panel->blocks.back();
  r.text = text;
  r.openLine = r.line;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

void PanelCommand(Reader& r, const std::string& args) {
  CloseBlock(r);
  unsigned number = 0, level = 0;
  int used = 0;
  // %n is not counted in the result, so 2 means that both numbers were read. For "12 2 Title" used
  // is 5, where the title starts.
  if (std::sscanf(args.c_str(), "%u %u %n", &number, &level, &used) < 2 || number == 0 || number > 65535 || level < 1 ||
      level > f::kMaxLevel) {
    r.panel = nullptr;
    return r.diag->Error(r.name, r.line, "@panel wants a number 1 to 65535, a level 1 to 6 and a title");
  }
  std::string title = Trim(args.substr(used));
  if (title.empty()) r.diag->Error(r.name, r.line, "@panel " + std::to_string(number) + " has no title");
  r.lib->panels.push_back(help::Panel{static_cast<uint16_t>(number), static_cast<uint8_t>(level), title, {}});
  r.panel = &r.lib->panels.back();
}

void IndexCommand(Reader& r, const std::string& args) {
  CloseBlock(r);
  std::string text = Trim(args);
  if (!r.panel) return r.diag->Error(r.name, r.line, "@index before the first @panel");
  if (text.empty()) return r.diag->Error(r.name, r.line, "@index without text");
  r.lib->index.push_back(help::IndexEntry{text, r.panel->number});
}

// The text after a numbered item's "12. ", or npos.
size_t NumberedItem(const std::string& s) {
  size_t digits = 0;
  while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
  // "12. Turn" has 2 digits and returns 4, while "1.5 mm" is no item.
  if (digits == 0 || s.compare(digits, 2, ". ") != 0) return std::string::npos;
  return digits + 2;
}

void Line(Reader& r, const std::string& raw) {
  std::string s;
  if (!TextOf(raw, &s)) return r.diag->Error(r.name, r.line, "not UTF-8 text");
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Returns without closing, so a comment line in the middle of a paragraph does not split it.
  if (!s.empty() && s[0] == '#') return;
  if (s.empty()) return CloseBlock(r);
  if (s.rfind("@panel ", 0) == 0) return PanelCommand(r, s.substr(7));
  if (s.rfind("@index ", 0) == 0) return IndexCommand(r, s.substr(7));
  if (s[0] == '@') return r.diag->Error(r.name, r.line, "unknown command \"" + s.substr(0, s.find(' ')) + "\"");
  if (s.rfind("== ", 0) == 0) {
    OpenBlock(r, f::kHeading, Trim(s.substr(3)));
    // Closed at once, so the next line starts a block of its own instead of lengthening the
    // heading.
    return CloseBlock(r);
  }
  if (s.rfind("- ", 0) == 0) return OpenBlock(r, f::kBullet, Trim(s.substr(2)));
  if (size_t at = NumberedItem(s); at != std::string::npos) return OpenBlock(r, f::kNumbered, Trim(s.substr(at)));
  // Continues a bullet or numbered item as well as a paragraph. Markers count only at the start of
  // the line, so an indented "- x" lands here too.
  if (r.open) {
    r.text += " " + Trim(s);
    return;
  }
  OpenBlock(r, f::kParagraph, Trim(s));
}

}  // namespace

void Diagnostics::Error(const std::string& where, int line, const std::string& text) {
  errors.push_back(where + ":" + std::to_string(line) + ": " + text);
}

bool ParseMarkup(const std::string& source, const std::string& name, help::Library* library, Diagnostics* diag) {
  size_t before = diag->errors.size();
  // Reserved so that the panel being read never moves: no source holds
  // more panels than an eighth of its bytes.
  library->panels.reserve(library->panels.size() + 1 + source.size() / 8);
  Reader r{name, diag, library, 0, nullptr, nullptr, {}, 0};
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++r.line;
    Line(r, line);
    start = end + 1;
  }
  // The source may end without a blank line, with the last block still unsplit.
  CloseBlock(r);
  return diag->errors.size() == before;
}

}  // namespace hc
