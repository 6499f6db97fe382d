// The help manager over the headless driver: a program frame, a help
// library compiled from markup into a temporary file, and an instance
// created for it and associated with the frame.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler.h"
#include "driver/headless/headless.h"
#include "help/testing.h"
#include "os2.h"

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Compiles the markup into dir/name and answers the path.
  std::string WriteLibrary(const std::string& markup, const std::string& name = "TEST.HLP");
  static std::vector<uint8_t> Compile(const std::string& markup);
  // Creates the instance for the library (a path or a bare name), associated with the frame.
  HWND CreateInstance(const std::string& library, ULONG* returnCode = nullptr);
  void Drain();
  // Pushes a key or a click to the help window and dispatches it.
  void Key(uint32_t key, uint32_t mods = 0);
  void Type(const char* text);
  void ClickClient(LONG x, LONG yUp);
  // Screen pel of the help window's client, y up from its bottom.
  uint32_t ClientPel(LONG x, LONG yUp);
  // Rows of the page area (client y, from the top down) that hold dark ink.
  std::vector<LONG> InkRows();
  void SavePng(const char* name);

  HAB hab = 0;
  HMQ hmq = 0;
  uint32_t dpi_ = 96;  // the desktop's resolution the session opens at
  HWND frame = 0;
  HWND client = 0;
  HWND instance = 0;
  std::filesystem::path dir;
};

// A panel of `words` words "wordNN" in one paragraph.
std::string LongParagraph(int words);
