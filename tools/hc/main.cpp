// lodestat-hc [--needs FILE]... [--cpp SYMBOL] -o OUTPUT SOURCE
// Compiles a help source into a help library (or, with --cpp, into a C++
// source holding the library's bytes). Each --needs file names panels the
// library must have. Exit code 1 and one line per fault on stderr when the
// library is refused.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "compiler.h"

namespace {

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: lodestat-hc [--needs FILE]... [--cpp SYMBOL] -o OUTPUT SOURCE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<hc::Need> needs;
  std::string output, source, symbol;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--needs" || a == "--cpp" || a == "-o") && i + 1 < argc) {
      std::string value = argv[++i];
      if (a == "-o") output = value;
      if (a == "--cpp") symbol = value;
      if (a == "--needs") {
        std::string text;
        if (!ReadFile(value, &text)) return std::fprintf(stderr, "lodestat-hc: cannot read %s\n", value.c_str()), 1;
        for (const hc::Need& n : hc::NeedsOf(text, value)) needs.push_back(n);
      }
    } else if (source.empty() && a[0] != '-') {
      source = a;
    } else {
      return Usage();
    }
  }
  if (source.empty() || output.empty()) return Usage();
  std::string text;
  if (!ReadFile(source, &text)) return std::fprintf(stderr, "lodestat-hc: cannot read %s\n", source.c_str()), 1;
  std::vector<uint8_t> bytes;
  hc::Diagnostics diag;
  if (!hc::CompileHelp(text, source, needs, &bytes, &diag)) {
    for (const std::string& e : diag.errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  if (symbol.empty()) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  } else {
    out << hc::CppSource(bytes, symbol);
  }
  if (!out.flush()) return std::fprintf(stderr, "lodestat-hc: cannot write %s\n", output.c_str()), 1;
  return 0;
}
