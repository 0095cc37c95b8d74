// Shared by the fuzz targets: reading structured values from fuzz input, and checks that stop the
// fuzzer with a message when a property fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace yarnloom::fuzz {

// Reports a broken property and aborts, so that libFuzzer (and the replay) records the input.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace yarnloom::fuzz

#define FUZZ_CHECK(condition)                                 \
  do {                                                        \
    if (!(condition)) {                                       \
      ::yarnloom::fuzz::Fail(#condition, __FILE__, __LINE__); \
    }                                                         \
  } while (false)

namespace yarnloom::fuzz {

// A folder for the files a target writes: memory-backed where there is one, so that the flushes a
// save makes cost nothing and the time goes into the code under test.
inline std::filesystem::path ScratchFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) {
    return "/dev/shm";
  }
  return std::filesystem::temp_directory_path();
}

// Takes values from the front of the fuzz input. Past its end every read gives 0 or empty text,
// so any input, however short, describes something.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }

  // A value from 0 to limit - 1 (limit at least 1).
  int32_t Below(int32_t limit) {
    return static_cast<int32_t>(Byte() % static_cast<uint32_t>(limit));
  }

  // Bytes up to the next separator byte (not included) or the end, at most maxBytes of them; NUL
  // bytes are left out, so the text can always be stored as a NUL-terminated line. The rest of an
  // over-long text is skipped up to the separator.
  std::string Text(size_t maxBytes, uint8_t separator = '\n') {
    std::string text;
    while (offset_ < size_ && data_[offset_] != separator) {
      const uint8_t byte = data_[offset_++];
      if (byte != 0 && text.size() < maxBytes) {
        text.push_back(static_cast<char>(byte));
      }
    }
    if (offset_ < size_) {
      ++offset_;  // the separator
    }
    return text;
  }

  bool AtEnd() const { return offset_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

}  // namespace yarnloom::fuzz
