// Code page 932 bytes to the edit view's lines and back, keeping every byte and every line end.
//
// The edit widget holds UTF-16 paragraphs and forgets how lines ended: CR LF, LF and a lone CR
// all become one paragraph break. The bytes are decoded with our lossless codec and split into
// lines; each line end's style is remembered, so text the user has not changed encodes back to
// the same bytes, and lines the user has changed get back the line end they had (new lines get
// the style the loaded text used most).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarnloom::dv {

enum class LineEnd : uint8_t { kCrLf, kLf, kCr };

// Text as the view shows it: lines without their ends, and the end after each line but the last.
struct DisplayLines {
  std::vector<QString> lines;  // at least one, possibly empty
  std::vector<LineEnd> ends;   // ends[i] follows lines[i]; one fewer than lines

  // The style most of the ends use (CR LF when there are none), for lines that are new.
  LineEnd Dominant() const;
};

// Splits decoded bytes into lines at CR LF, LF and lone CR. Never fails.
DisplayLines DecodeForDisplay(std::string_view cp932);

// The lines joined by "\n", for the edit widget (which turns each "\n" into a paragraph).
QString JoinForWidget(const DisplayLines& display);

struct EncodedText {
  std::string bytes;
  std::size_t unmappableCount = 0;  // characters code page 932 cannot hold, each written as "?"
  char32_t firstUnmappable = 0;
};

// Encodes the widget's lines, giving each line end the style it had in original. A line the user
// broke with a soft line break (U+2028) is split there. Lines are matched against original from
// both ends: an unchanged line keeps its line end even when lines were added or removed before it.
EncodedText EncodeFromDisplay(const std::vector<QString>& lines, const DisplayLines& original);

}  // namespace yarnloom::dv
