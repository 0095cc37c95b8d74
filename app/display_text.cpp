// Code page 932 bytes to the edit view's lines and back.
#include "app/display_text.h"

#include <QStringList>

#include <algorithm>
#include <array>

#include "codec/cp932.h"

namespace yarnloom::dv {
namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kLineSeparator = u'\u2028';

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kCr:
      return "\r";
  }
  return "\r\n";
}

// The widget's lines with soft line breaks turned into line breaks of their own.
std::vector<QString> SplitSoftBreaks(const std::vector<QString>& lines) {
  std::vector<QString> split;
  split.reserve(lines.size());
  for (const QString& line : lines) {
    if (!line.contains(QChar(kLineSeparator))) {
      split.push_back(line);
      continue;
    }
    for (const QString& part : line.split(QChar(kLineSeparator))) {
      split.push_back(part);
    }
  }
  return split;
}

// The style of the line end after current line `boundary`, found by matching unchanged lines
// from the start (prefix lines) and from the end (suffix lines) against the original.
class LineEndMatcher {
 public:
  LineEndMatcher(const std::vector<QString>& current, const DisplayLines& original)
      : original_(original), currentCount_(current.size()), dominant_(original.Dominant()) {
    const std::size_t originalCount = original.lines.size();
    const std::size_t shorter = std::min(currentCount_, originalCount);
    while (prefix_ < shorter && current[prefix_] == original.lines[prefix_]) {
      ++prefix_;
    }
    while (suffix_ < shorter - prefix_ &&
           current[currentCount_ - 1 - suffix_] == original.lines[originalCount - 1 - suffix_]) {
      ++suffix_;
    }
  }

  LineEnd EndAfter(std::size_t boundary) const {
    const std::size_t originalEnds = original_.ends.size();
    if (boundary < prefix_ && boundary < originalEnds) {
      return original_.ends[boundary];
    }
    if (boundary + 1 >= currentCount_ - suffix_) {
      // The line after this end is unchanged: use the end that stood before it originally.
      const std::size_t fromEnd = currentCount_ - 1 - boundary;  // 1 ... suffix
      if (fromEnd <= originalEnds) {
        return original_.ends[originalEnds - fromEnd];
      }
    }
    // A changed region: reuse the original end at the same position, if there was one.
    if (boundary < originalEnds) {
      return original_.ends[boundary];
    }
    return dominant_;
  }

 private:
  const DisplayLines& original_;
  std::size_t currentCount_;
  LineEnd dominant_;
  std::size_t prefix_ = 0;
  std::size_t suffix_ = 0;
};

}  // namespace

LineEnd DisplayLines::Dominant() const {
  std::array<std::size_t, 3> counts{};
  for (LineEnd end : ends) {
    ++counts[static_cast<std::size_t>(end)];
  }
  // Ties go to CR LF, then LF: the order of the enumerators.
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most == 0 ? LineEnd::kCrLf : static_cast<LineEnd>(most - counts.begin());
}

DisplayLines DecodeForDisplay(std::string_view cp932) {
  const std::u16string decoded = codec::Cp932ToUtf16(cp932);
  DisplayLines display;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const char16_t unit = decoded[i];
    if (unit != kCr && unit != kLf) {
      continue;
    }
    display.lines.push_back(
        QString::fromUtf16(decoded.data() + lineStart, static_cast<qsizetype>(i - lineStart)));
    if (unit == kCr && i + 1 < decoded.size() && decoded[i + 1] == kLf) {
      display.ends.push_back(LineEnd::kCrLf);
      ++i;
    } else {
      display.ends.push_back(unit == kCr ? LineEnd::kCr : LineEnd::kLf);
    }
    lineStart = i + 1;
  }
  display.lines.push_back(QString::fromUtf16(decoded.data() + lineStart,
                                             static_cast<qsizetype>(decoded.size() - lineStart)));
  return display;
}

QString JoinForWidget(const DisplayLines& display) {
  qsizetype length = static_cast<qsizetype>(display.ends.size());
  for (const QString& line : display.lines) {
    length += line.size();
  }
  QString joined;
  joined.reserve(length);
  for (std::size_t i = 0; i < display.lines.size(); ++i) {
    if (i > 0) {
      joined += QChar(kLf);
    }
    joined += display.lines[i];
  }
  return joined;
}

EncodedText EncodeFromDisplay(const std::vector<QString>& lines, const DisplayLines& original) {
  const std::vector<QString> current = SplitSoftBreaks(lines);
  const LineEndMatcher matcher(current, original);
  EncodedText encoded;
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (i > 0) {
      encoded.bytes += LineEndBytes(matcher.EndAfter(i - 1));
    }
    const QString& line = current[i];
    const codec::EncodeResult result =
        codec::Utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                                                static_cast<std::size_t>(line.size())),
                            codec::Unmappable::kReplace);
    if (encoded.unmappableCount == 0 && !result.ok()) {
      encoded.firstUnmappable = result.firstUnmappableCodePoint;
    }
    encoded.unmappableCount += result.unmappableCount;
    encoded.bytes += result.bytes;
  }
  return encoded;
}

}  // namespace yarnloom::dv
