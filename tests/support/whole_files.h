// Reading and writing a whole file in one call, for tests that prepare a file on disk or check
// what a program left there. Header-only, so tests of any layer can use it without linking more.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace yarnloom::test {

// The file's bytes, or an empty string when it cannot be read.
inline std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the file's content with these bytes.
inline void WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace yarnloom::test
