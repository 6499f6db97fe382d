// Tokens of a preprocessed resource script. The C preprocessor's line
// markers keep positions in the original script, so errors name its lines;
// any other directive it leaves (#pragma) is skipped.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

struct Position {
  std::string file;
  int line = 0;
};

// A fault in the script or in a file it names: the message is shown with
// its position and the compiler exits non-zero.
struct Error : std::runtime_error {
  Error(const Position& at, const std::string& message)
      : std::runtime_error(at.file + ":" + std::to_string(at.line) + ": error: " + message) {}
};

enum class Tok { End, Word, Number, String, Punct };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // the word, the decoded string, or the punctuation
  int64_t number = 0;
  Position at;
};

std::vector<Token> Tokenize(const std::string& source, const std::string& file);

}  // namespace rc
