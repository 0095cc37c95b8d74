// One scenario source file to scene statements, with the position of everything a check names.
#include "compiler/parser.h"

#include <utility>

#include "base/limits.h"
#include "codec/utf8.h"

namespace yarnloom::compiler {
namespace {

// Cuts a source text into lines and hands them one by one to a FileParser, which appends scenes to
// the caller's vector. A scene statement opens a new entry, and the statements after it are stored
// there through current_ until the next scene statement. Texts go through the shared converter,
// which also gives the source column of each byte, so that later checks can point into the source.
// Errors go to the diagnostics list and parsing goes on with the next line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Low enough that one more step of value * 10 + 9 still fits in 64 bits.
constexpr int64_t kNumberCap = 1000000000000;  // any number this large is out of every range

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Source characters in text (malformed bytes count one each), for columns.
int32_t CountCharacters(std::string_view text) {
  int32_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const codec::Utf8Step step = codec::ReadUtf8(text, i);
    // A malformed byte must still move i on, or the loop would never end.
    i += step.valid ? step.length : 1;
  }
  return count;
}

// A decimal number at the start of text, ended by a space or the end; nullopt when it is empty or
// holds anything but digits. Values beyond kNumberCap are held at kNumberCap.
std::optional<int64_t> ReadNumber(std::string_view text, size_t& length) {
  // Set even when the result is nullopt. The separating space is not counted, so length <
  // text.size() tells the callers that something follows: "12 Gate" gives 12 with length 2.
  length = text.find(' ');
  if (length == std::string_view::npos) {
    length = text.size();
  }
  if (length == 0) {
    return std::nullopt;
  }
  int64_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    if (!IsDigit(text[i])) {
      return std::nullopt;
    }
    value = std::min(value * 10 + (text[i] - '0'), kNumberCap);
  }
  return value;
}

class FileParser {
 public:
  FileParser(int32_t fileIndex, TextConverter& converter, std::vector<ParsedScene>& scenes,
             DiagnosticList& diagnostics)
      : fileIndex_(fileIndex), converter_(converter), scenes_(scenes), diagnostics_(diagnostics) {}

  void ParseLine(std::string_view line, int32_t lineNumber) {
    // The blank test comes first, since line[0] needs a line that is not empty.
    if (IsBlank(line) || line[0] == '#') {
      return;
    }
    lineNumber_ = lineNumber;
    // Only the first space separates. Further spaces belong to the argument, and a line that
    // starts with a space has an empty keyword and ends as an unknown statement.
    const size_t space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    const bool hasArgument = space != std::string_view::npos;
    const std::string_view argument = hasArgument ? line.substr(space + 1) : std::string_view();
    // Columns count from 1, and the space takes one: after "link" the argument starts at column 6.
    const int32_t argumentColumn = CountCharacters(keyword) + 2;

    if (keyword == "scene") {
      ParseScene(argument, hasArgument, argumentColumn);
      return;
    }
    if (keyword != "line" && keyword != "mark" && keyword != "link") {
      Error(1, "unknown statement \"" + PrintableExcerpt(keyword) +
                   "\" (statements are scene, mark, line and link)");
      return;
    }
    if (current_ == nullptr) {
      // Reported once per file, as one forgotten scene statement would otherwise give an error for
      // every line up to the next.
      if (!reportedOrphan_) {
        Error(1, "\"" + std::string(keyword) + "\" before the first scene statement");
        reportedOrphan_ = true;
      }
      return;
    }
    if (keyword == "link") {
      ParseLink(argument, hasArgument, argumentColumn);
      return;
    }
    const bool isLine = keyword == "line";
    ConvertedText text = converter_.Convert(
        argument, At(argumentColumn), isLine ? TextKind::kLine : TextKind::kMark, diagnostics_);
    // Leaves before anything is stored, so the vectors that run parallel to lines stay in step.
    if (!text.ok) {
      return;
    }
    if (!isLine) {
      current_->marks.push_back(std::move(text.bytes));
      return;
    }
    // Must come before the pushes below: lines.size() is still the index this line will get, and
    // text.columns is copied here but moved away afterwards.
    if (!text.bytes.empty() && text.bytes[0] == '{') {
      current_->directives.push_back({current_->lines.size(), text.columns, lineNumber_});
    }
    current_->lineOrigins.push_back({lineNumber_, std::move(text.columns)});
    current_->lines.push_back(std::move(text.bytes));
    current_->lineNumbers.push_back(lineNumber_);
  }

 private:
  SourcePosition At(int32_t column) const { return {fileIndex_, lineNumber_, column}; }
  void Error(int32_t column, std::string message) {
    diagnostics_.Error(At(column), std::move(message));
  }

  // "scene N NAME": a scene whose number is in error still collects its statements, so that they
  // are checked, but is left out of the scenario.
  void ParseScene(std::string_view argument, bool hasArgument, int32_t column) {
    // Growing the vector can move the scenes already in it, so current_ is taken again after each
    // append. Nothing else may append to scenes_ while this parser is in use.
    scenes_.emplace_back();
    current_ = &scenes_.back();
    current_->position = At(column);
    // Stays -1 on every early return below, which marks the scene as one in error.
    current_->number = -1;
    size_t length = 0;
    const std::optional<int64_t> number = ReadNumber(argument, length);
    if (!hasArgument || !number) {
      Error(column, "a scene statement needs a decimal scene number: scene N NAME");
      return;
    }
    // Only 0 ends here: a minus sign is not a digit, so ReadNumber has already refused it.
    if (*number < 1) {
      Error(column, "scene numbers start at 1");
      return;
    }
    if (*number > kMaxScenes) {
      Error(column, "too many scenes (limit is " + std::to_string(kMaxScenes) + ")");
      return;
    }
    const std::string_view name =
        length < argument.size() ? argument.substr(length + 1) : std::string_view();
    // In "scene 12 Gate" the number is at column 7 and has length 2, so the name is at column 10.
    ConvertedText converted = converter_.Convert(
        name, At(column + static_cast<int32_t>(length) + 1), TextKind::kSceneName, diagnostics_);
    current_->name = std::move(converted.bytes);
    current_->number = *number;  // kept on a bad name, so that no "missing" error follows
  }

  // "link N" or "link N CONDITION".
  void ParseLink(std::string_view argument, bool hasArgument, int32_t column) {
    size_t length = 0;
    const std::optional<int64_t> target = ReadNumber(argument, length);
    if (!hasArgument || !target) {
      Error(column, "a link statement needs a decimal scene number: link N or link N CONDITION");
      return;
    }
    ParsedLink link;
    // The target 0 is accepted here.
    link.target = *target;
    link.position = At(column);
    if (length < argument.size()) {
      const std::string_view condition = argument.substr(length + 1);
      const int32_t conditionColumn = column + static_cast<int32_t>(length) + 1;
      // Reached by a space after the number with nothing behind it; "link 5" without that space is
      // a link with no condition.
      if (condition.empty()) {
        Error(conditionColumn, "empty condition after the link target (it would never hold)");
        return;
      }
      ConvertedText converted =
          converter_.Convert(condition, At(conditionColumn), TextKind::kCondition, diagnostics_);
      if (!converted.ok) {
        return;
      }
      link.condition = std::move(converted.bytes);
      link.conditionColumns = std::move(converted.columns);
    }
    // The header holds the first link; a scene examines at most kRecordsPerScene records.
    if (current_->links.size() == static_cast<size_t>(kRecordsPerScene)) {
      Error(1, "too many links after the first (limit is " + std::to_string(kRecordsPerScene - 1) +
                   ")");
    }
    // Stored even when over the limit: the count then passes the one value tested above, so each
    // scene gets that error only once.
    current_->links.push_back(std::move(link));
  }

  int32_t fileIndex_;
  TextConverter& converter_;
  std::vector<ParsedScene>& scenes_;
  DiagnosticList& diagnostics_;
  // Null until the first scene statement, then points into scenes_.
  ParsedScene* current_ = nullptr;
  int32_t lineNumber_ = 0;
  bool reportedOrphan_ = false;
};

}  // namespace

// Each call makes its own parser, so statements at the top of a file never join the last scene of
// the file before it.
void ParseScenarioText(std::string_view text, int32_t fileIndex, TextConverter& converter,
                       std::vector<ParsedScene>& scenes, DiagnosticList& diagnostics) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  FileParser parser(fileIndex, converter, scenes, diagnostics);
  int32_t lineNumber = 0;
  while (!text.empty()) {
    // Counts blank and comment lines too, to match what an editor shows.
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its line feed; a final line feed adds no empty line after it.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    parser.ParseLine(line, lineNumber);
  }
}

}  // namespace yarnloom::compiler
