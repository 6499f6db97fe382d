/*
 * Splits the preprocessed script into tokens in a single left-to-right pass. Tokenize sets the
 * starting position and runs a Scanner, whose methods share the cursor, the current position and
 * the output list. Run picks a branch by the next character, and each branch leaves the cursor
 * just past what it used, or on the newline after a directive. The first fault throws Error at the
 * current line; otherwise the list closes with an End token, which the parser's lookahead depends
 * on.
 */
#include "lexer.h"

#include <cctype>

namespace rc {
namespace {

struct Scanner {
  explicit Scanner(const std::string& source) : s(source) {}
  const std::string& s;
  size_t i = 0;
  Position at;
  std::vector<Token> out;

  // Past the end this gives '\0', so callers can look ahead without a bounds check.
  char Peek(size_t k = 0) const { return i + k < s.size() ? s[i + k] : '\0'; }

  // "# 12 \"res/lodestat.rc\" 2" sets the position of the next line.
  void Directive() {
    size_t eol = s.find('\n', i);
    if (eol == std::string::npos) eol = s.size();
    std::string line = s.substr(i + 1, eol - i - 1);
    size_t p = line.find_first_not_of(" \t");
    if (p != std::string::npos && std::isdigit(static_cast<unsigned char>(line[p]))) {
      // One less than the marker says, because the cursor is left on the newline and Run adds one
      // there: a marker of 12 stores 11, and the next line counts as 12.
      at.line = std::stoi(line.substr(p)) - 1;
      size_t q1 = line.find('"'), q2 = line.rfind('"');
      if (q1 != std::string::npos && q2 > q1) at.file = line.substr(q1 + 1, q2 - q1 - 1);
    }
    i = eol;
  }

  void Number() {
    size_t start = i;
    int base = 10;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      base = 16;
      i += 2;
    } else if (Peek() == '0') {
      // The leading 0 is not skipped, so a plain "0" still counts one digit. "08" stops at the 8
      // and is refused below as a bad number.
      base = 8;  // as in C, since the values come from C headers
    }
    uint64_t v = 0;
    size_t digits = 0;
    for (;; ++i, ++digits) {
      char c = Peek();
      int d = (std::isdigit(static_cast<unsigned char>(c)) && c - '0' < base) ? c - '0'
              : (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))  ? std::tolower(c) - 'a' + 10
                                                                              : -1;
      if (d < 0) break;
      v = v * base + d;
      // Checked after each digit, so v is at most 32 bits wide before the next multiplication and
      // cannot overflow.
      if (v > 0xffffffffull) throw Error(at, "number too large: " + s.substr(start, i - start + 1));
    }
    // Only "0x" without a hex digit gets here with none.
    if (digits == 0) throw Error(at, "bad number");
    while (Peek() == 'u' || Peek() == 'U' || Peek() == 'l' || Peek() == 'L') ++i;
    if (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')
      throw Error(at, "bad number: " + s.substr(start, i - start + 1));
    out.push_back({Tok::Number, s.substr(start, i - start), int64_t(v), at});
  }

  void String() {
    std::string text;
    ++i;
    for (;;) {
      char c = Peek();
      if (c == '\0' || c == '\n') throw Error(at, "unterminated string");
      ++i;
      if (c == '"') break;
      if (c == '\\') {
        char e = Peek();
        ++i;
        switch (e) {
          case 'n':
            text += '\n';
            break;
          case 't':
            text += '\t';
            break;
          case '\\':
            text += '\\';
            break;
          case '"':
            text += '"';
            break;
          default:
            throw Error(at, std::string("unknown escape \\") + e);
        }
      } else {
        text += c;
      }
    }
    out.push_back({Tok::String, text, 0, at});
  }

  void Run() {
    bool lineStart = true;
    while (i < s.size()) {
      char c = Peek();
      if (c == '\n') {
        ++at.line;
        ++i;
        lineStart = true;
        continue;
      }
      // Blanks leave lineStart as it is, so an indented '#' still starts a directive.
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
        continue;
      }
      if (c == '#' && lineStart) {
        Directive();
        continue;
      }
      lineStart = false;
      if (c == '/' && Peek(1) == '/') {
        while (i < s.size() && Peek() != '\n') ++i;
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        Number();
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t start = i;
        while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_') ++i;
        out.push_back({Tok::Word, s.substr(start, i - start), 0, at});
      } else if (c == '"') {
        String();
      } else if ((c == '<' && Peek(1) == '<') || (c == '>' && Peek(1) == '>')) {
        out.push_back({Tok::Punct, s.substr(i, 2), 0, at});
        i += 2;
      } else if (std::string(",()|&+-*/~").find(c) != std::string::npos) {
        out.push_back({Tok::Punct, std::string(1, c), 0, at});
        ++i;
      } else {
        throw Error(at, std::string("unexpected character '") + c + "'");
      }
    }
    // Carries the last position reached, so a missing END is reported there.
    out.push_back({Tok::End, "end of file", 0, at});
  }
};

}  // namespace

std::vector<Token> Tokenize(const std::string& source, const std::string& file) {
  Scanner scanner(source);
  scanner.at = {file, 1};
  scanner.Run();
  return std::move(scanner.out);
}

}  // namespace rc
