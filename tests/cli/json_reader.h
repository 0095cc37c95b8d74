// A small JSON reader for the tests of the tools' JSON output: objects, arrays, strings (with
// the escapes a JSON writer uses), integers, true, false and null. It fails the test on anything
// it cannot read, so malformed output is caught, not skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarnloom::test {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool boolean = false;
  int64_t number = 0;
  std::string text;
  std::vector<JsonValue> items;
  // An object's members in the order written: names[i] names values[i]. (Two vectors, since a
  // vector of pairs would need the type complete where it is declared.)
  std::vector<std::string> names;
  std::vector<JsonValue> values;

  // The member named key; fails the test and gives a null value when there is none.
  const JsonValue& operator[](const std::string& key) const {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == key) {
        return values[i];
      }
    }
    ADD_FAILURE() << "no member \"" << key << "\"";
    static const JsonValue missing;
    return missing;
  }
  std::vector<std::string> Keys() const { return names; }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Reads one value that must fill the whole text (spaces around it allowed).
  bool ReadDocument(JsonValue& value) {
    SkipSpace();
    if (!ReadValue(value)) {
      return false;
    }
    SkipSpace();
    return position_ == text_.size();
  }

 private:
  void SkipSpace() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\n' ||
                                        text_[position_] == '\r' || text_[position_] == '\t')) {
      ++position_;
    }
  }
  bool Take(char c) {
    SkipSpace();
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }
  bool TakeWord(std::string_view word) {
    if (text_.substr(position_, word.size()) == word) {
      position_ += word.size();
      return true;
    }
    return false;
  }

  bool ReadValue(JsonValue& value) {
    SkipSpace();
    if (position_ >= text_.size()) {
      return false;
    }
    const char c = text_[position_];
    if (c == '{') {
      return ReadObject(value);
    }
    if (c == '[') {
      return ReadArray(value);
    }
    if (c == '"') {
      value.kind = JsonValue::Kind::kString;
      return ReadString(value.text);
    }
    if (TakeWord("true") || TakeWord("false")) {
      value.kind = JsonValue::Kind::kBool;
      value.boolean = text_[position_ - 1] == 'e' && text_[position_ - 2] == 'u';
      return true;
    }
    if (TakeWord("null")) {
      return true;
    }
    return ReadNumber(value);
  }

  bool ReadNumber(JsonValue& value) {
    const size_t start = position_;
    if (position_ < text_.size() && text_[position_] == '-') {
      ++position_;
    }
    int64_t number = 0;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
      number = number * 10 + (text_[position_++] - '0');
    }
    if (position_ == start || (text_[start] == '-' && position_ == start + 1)) {
      return false;
    }
    value.kind = JsonValue::Kind::kNumber;
    value.number = text_[start] == '-' ? -number : number;
    return true;
  }

  bool ReadString(std::string& out) {
    ++position_;  // the opening quote
    while (position_ < text_.size()) {
      const char c = text_[position_++];
      if (c == '"') {
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return false;  // control characters must be escaped
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (position_ >= text_.size()) {
        return false;
      }
      const char escape = text_[position_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          if (position_ + 4 > text_.size()) {
            return false;
          }
          const uint32_t code = std::stoul(std::string(text_.substr(position_, 4)), nullptr, 16);
          position_ += 4;
          if (code >= 0x80) {
            return false;  // the writers escape only control characters
          }
          out += static_cast<char>(code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  bool ReadArray(JsonValue& value) {
    value.kind = JsonValue::Kind::kArray;
    ++position_;
    if (Take(']')) {
      return true;
    }
    do {
      value.items.emplace_back();
      if (!ReadValue(value.items.back())) {
        return false;
      }
    } while (Take(','));
    return Take(']');
  }

  bool ReadObject(JsonValue& value) {
    value.kind = JsonValue::Kind::kObject;
    ++position_;
    if (Take('}')) {
      return true;
    }
    do {
      SkipSpace();
      std::string key;
      if (position_ >= text_.size() || text_[position_] != '"' || !ReadString(key) || !Take(':')) {
        return false;
      }
      JsonValue member;
      if (!ReadValue(member)) {
        return false;
      }
      value.names.push_back(std::move(key));
      value.values.push_back(std::move(member));
    } while (Take(','));
    return Take('}');
  }

  std::string_view text_;
  size_t position_ = 0;
};

// Parses every line of a JSON Lines text; fails the test on a line that is no JSON object.
inline std::vector<JsonValue> ParseJsonLines(const std::string& text) {
  std::vector<JsonValue> records;
  size_t start = 0;
  int32_t lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    ++lineNumber;
    JsonValue value;
    const std::string_view line(text.data() + start, end - start);
    if (!JsonReader(line).ReadDocument(value) || value.kind != JsonValue::Kind::kObject) {
      ADD_FAILURE() << "line " << lineNumber << " is no JSON object: " << line;
    }
    records.push_back(std::move(value));
    start = end + 1;
  }
  return records;
}

}  // namespace yarnloom::test
