// Reads scene lines the way the story run does, for every choice, and reports their markup faults.
//
// The run takes a text line in three stages: it picks one top-level alternative ("a|b"), resolves
// the groups ("(x|y)") of what it picked, and then walks the markup of the result (";", "{ }",
// "< >", "[ ]", "~"). Reading the line once, as written, would call valid lines broken and miss
// faults that only one choice shows, so the line is expanded into its choices (every option of
// every group once, beside the first option of the others) and each choice is walked as the
// renderer walks it. Every byte of a choice remembers where it stands in the line as written, so
// that a finding points at the source column.
#include "compiler/line_lint.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>

#include "base/byte_classes.h"
#include "base/limits.h"
#include "codec/cp932.h"
#include "compiler/text_converter.h"
#include "expr/variables.h"
#include "markup/directive.h"

namespace yarnloom::compiler {
namespace {

// Choices of one text that are walked; a line with more keeps the first ones (the lint then
// misses what only the others would show, and nothing else).
constexpr size_t kMaxChoices = 64;

constexpr char kOpeners[] = "([<{";
constexpr char kClosers[] = ")]>}";

std::string Quoted(const std::string& cp932) {
  return "\"" + PrintableExcerpt(codec::Cp932ToUtf8(cp932), 40) + "\"";
}

// A text as one choice of a line leaves it: its bytes and where each of them stands in the line.
struct Text {
  std::string bytes;
  std::vector<int32_t> origin;

  static Text Whole(std::string_view line) {
    Text text;
    text.bytes.assign(line.substr(0, static_cast<size_t>(kMaxLineBytes)));
    for (size_t i = 0; i < text.bytes.size(); ++i) {
      text.origin.push_back(static_cast<int32_t>(i));
    }
    return text;
  }
  Text Slice(int32_t begin, int32_t end) const {
    return {bytes.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)),
            {origin.begin() + begin, origin.begin() + end}};
  }
  void Append(const Text& other) {
    bytes += other.bytes;
    origin.insert(origin.end(), other.origin.begin(), other.origin.end());
  }
};

// A text with the byte classes the engine gives it. The walks ask for the class of nearly every
// byte, so the classes are worked out once, in one pass.
class Classified {
 public:
  explicit Classified(const std::string& bytes)
      : line_(bytes.substr(0, static_cast<size_t>(kMaxLineBytes))),
        length_(static_cast<int32_t>(strnlen(line_.c_str(), line_.size()))),
        classes_(ClassesOf(line_.c_str(), length_)),
        scratch_(line_.size() + 1, '\0') {}

  int32_t Length() const { return length_; }
  // The byte at i, or the terminator at the length.
  char At(int32_t i) const { return line_.c_str()[i]; }
  bool IsMarkup(int32_t i, char markup) const { return IsSingleByte(i) && At(i) == markup; }
  bool IsSingleByte(int32_t i) const {
    return i < length_ && classes_[static_cast<size_t>(i)] == kSingleByte;
  }

  // The engine's tokenizer: bytes up to the first single-byte stop, or the end. Returns the stop.
  char ReadToken(int32_t& position, const char* stops, std::string& token) const {
    const int32_t start = position;
    const int32_t stop =
        yarnloom::ReadToken(line_.c_str(), classes_.data(), position, stops, scratch_.data(),
                            static_cast<int32_t>(scratch_.size()));
    token.assign(line_, static_cast<size_t>(start), static_cast<size_t>(position - start));
    return static_cast<char>(stop);
  }

 private:
  // The classes up to and including the terminator's place (where a lone lead byte before it
  // puts a trail class), classified in a buffer of the size the classifier writes into.
  static std::vector<ByteClass> ClassesOf(const char* line, int32_t length) {
    thread_local std::array<ByteClass, kWorkBufferBytes> buffer;
    ClassifyBytes(line, buffer.data());
    return {buffer.begin(), buffer.begin() + length + 1};
  }

  const std::string line_;
  const int32_t length_;
  const std::vector<ByteClass> classes_;
  mutable std::string scratch_;
};

// Where a text is split into alternatives: the engine's top-level "|", one counted outside every
// bracket pair. The brackets of conditions count too, so after "<%a>=3>" (one "<", two ">") no
// "|" on the line is top-level. Only the first kSeparatorScanBytes bytes are looked at, and text
// behind a top-level "|" past them is never printed.
std::vector<std::pair<int32_t, int32_t>> Alternatives(const Classified& text) {
  std::array<int32_t, kBracketPairs> depth{};
  std::vector<int32_t> separators;
  int32_t end = text.Length();
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (!text.IsSingleByte(i)) {
      continue;
    }
    const char byte = text.At(i);
    if (const char* opener = std::strchr(kOpeners, byte); opener != nullptr && byte != '\0') {
      ++depth[static_cast<size_t>(opener - kOpeners)];
    } else if (const char* closer = std::strchr(kClosers, byte);
               closer != nullptr && byte != '\0') {
      --depth[static_cast<size_t>(closer - kClosers)];
    }
    const bool topLevel = std::all_of(depth.begin(), depth.end(), [](int32_t d) { return d == 0; });
    if (byte == '|' && topLevel) {
      if (i >= kSeparatorScanBytes) {
        end = i;
        break;
      }
      separators.push_back(i);
    }
  }
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int32_t begin = 0;
  for (int32_t separator : separators) {
    ranges.emplace_back(begin, separator);
    begin = separator + 1;
  }
  ranges.emplace_back(begin, separators.empty() ? text.Length() : end);
  return ranges;
}

struct Effect {
  bool printed = false;
  bool changed = false;  // a variable set or stepped, or a paragraph indent asked for
  bool Any() const { return printed || changed; }
};

// Collects what the walks over one line find.
class LineLinter {
 public:
  LineReport Take() {
    LineReport report;
    report.mayPrint = mayPrint_;
    for (const auto& [offset, message] : findings_) {
      report.findings.push_back({offset, message});
    }
    report.uses = std::move(uses_);
    return report;
  }

  void Find(int32_t offset, std::string message) { findings_.emplace(offset, std::move(message)); }
  void Use(VariableUse use) {
    if (useKeys_.emplace(use.name, use.access, use.comparedAsText, use.offset).second) {
      uses_.push_back(std::move(use));
    }
  }
  void MayPrint() { mayPrint_ = true; }

 private:
  std::set<std::pair<int32_t, std::string>> findings_;
  std::set<std::tuple<std::string, VariableAccess, bool, int32_t>> useKeys_;
  std::vector<VariableUse> uses_;
  bool mayPrint_ = false;
};

// Reads markup of one text. Without a linter it only works out the text's effect.
class MarkupReader {
 public:
  MarkupReader(const Text& text, LineLinter* linter)
      : text_(text), bytes_(text.bytes), linter_(linter) {}

  // "<" left operator right ">", with position behind the "<"; leaves position behind the ">"
  // (or at the end). Returns false when the condition can never hold. A link's condition is a
  // text of its own, which its end closes as well as a ">" does.
  bool ReadCondition(int32_t& position, bool endCloses = false) {
    const int32_t opening = position - 1;
    std::string left;
    const char op = bytes_.ReadToken(position, "!=><", left);
    if (op == '\0') {
      Find(opening, endCloses ? "the condition has no operator: it never holds"
                              : "\"<\" is never closed: the condition has no operator, never "
                                "holds, and switches printing off for the rest of the line");
      return false;
    }
    const int32_t operatorAt = position;
    ++position;
    if (op == '=' || op == '!') {
      if (bytes_.At(position) != '=') {
        Find(operatorAt, op == '='
                             ? "a single \"=\" in a condition: it reads as \"==\" and the byte "
                               "behind it is lost (write \"==\")"
                             : "\"!\" without \"=\" in a condition: it reads as \"!=\" and the "
                               "byte behind it is lost");
      }
      if (bytes_.At(position) != '\0') {
        ++position;
      }
    } else if (bytes_.At(position) == '=') {
      ++position;
    }
    std::string right;
    if (bytes_.ReadToken(position, ">", right) == '>') {
      ++position;
    } else if (!endCloses) {
      Find(opening,
           "\"<\" is never closed: no \">\" ends the condition, so the rest of the "
           "line is its right operand");
    }
    NoteComparison(left, right, opening);
    return true;
  }

  // Walks a text line's markup as the renderer does.
  Effect Walk() {
    Effect effect;
    if (bytes_.IsMarkup(0, '/')) {
      effect.printed = true;  // printed as written, and ended even when empty
      return effect;
    }
    if (bytes_.IsMarkup(0, '#')) {
      effect.changed = true;
      return effect;
    }
    bool output = true;
    int32_t hidden = 0;
    bool reportedExtraBrace = false;
    int32_t p = 0;
    while (p < bytes_.Length()) {
      const char byte = bytes_.At(p);
      const char* active = hidden != 0 ? ";{}<" : (output ? ";{}<[~" : ";{}<[");
      if (!bytes_.IsSingleByte(p) || std::strchr(active, byte) == nullptr) {
        if (hidden == 0 && output) {
          effect.printed = true;
          NoteStrayByte(p);
        }
        ++p;
        continue;
      }
      switch (byte) {
        case ';':
          output = true;
          ++p;
          break;
        case '{':
        case '}':
          hidden += byte == '{' ? 1 : -1;
          if (hidden < 0 && !reportedExtraBrace) {
            Find(p, "\"}\" closes no \"{\": everything behind it is hidden");
            reportedExtraBrace = true;
          }
          ++p;
          break;
        case '<': {
          ++p;
          output = ReadCondition(p);
          if (p >= bytes_.Length()) {
            break;
          }
          if (hidden != 0) {
            ++p;  // the byte behind the ">" is passed over inside hidden text
          } else if (bytes_.IsMarkup(p, '[')) {
            ReadReference(p, output, effect);
          } else {
            if (bytes_.IsSingleByte(p) && std::strchr(";{}<", bytes_.At(p)) != nullptr) {
              Find(p, std::string("the byte right behind a condition's \">\" is never markup: "
                                  "this \"") +
                          bytes_.At(p) + "\" prints as it stands");
            }
            effect.printed = effect.printed || output;
            ++p;
          }
          break;
        }
        case '[':
          ReadReference(p, output, effect);
          break;
        default:  // "~"
          effect.printed = true;
          ++p;
          break;
      }
    }
    return effect;
  }

 private:
  void Find(int32_t position, std::string message) {
    if (linter_ != nullptr && !text_.origin.empty()) {
      const size_t at = std::min(static_cast<size_t>(position), text_.origin.size() - 1);
      linter_->Find(text_.origin[at], std::move(message));
    }
  }
  void Use(int32_t position, std::string name, VariableAccess access, bool asText = false,
           bool number = false) {
    if (linter_ != nullptr) {
      linter_->Use(
          {std::move(name), access, asText, number, text_.origin[static_cast<size_t>(position)]});
    }
  }

  bool HoldsMarkup(int32_t begin, int32_t end, char markup) const {
    for (int32_t i = begin; i < end; ++i) {
      if (bytes_.IsMarkup(i, markup)) {
        return true;
      }
    }
    return false;
  }

  // Closing brackets and "|" that reach the story as text are almost always a bracket gone wrong.
  void NoteStrayByte(int32_t p) {
    if (!bytes_.IsSingleByte(p)) {
      return;
    }
    switch (bytes_.At(p)) {
      case '|':
        Find(p,
             "this \"|\" separates nothing (a bracket before it, such as a condition's "
             "\"<\" or \">\", is still open) and prints as it stands");
        break;
      case ']':
        Find(p, "\"]\" closes no \"[\": it prints as it stands");
        break;
      case '>':
        Find(p, "\">\" closes no \"<\": it prints as it stands");
        break;
      default:
        break;
    }
  }

  void NoteComparison(const std::string& left, const std::string& right, int32_t at) {
    const bool numeric = !left.empty() && (left[0] == '%' || left[0] == '$');
    Use(at + 1, numeric ? left.substr(1) : left, VariableAccess::kRead, !numeric);
    if (!numeric) {
      return;
    }
    if (!right.empty() && (right[0] == '%' || right[0] == '$')) {
      Use(at + 1, right.substr(1), VariableAccess::kRead);
      return;
    }
    double ignored = 0.0;
    if (!ScanNumber(right.c_str(), ignored)) {
      Find(at, "the condition compares the number " + Quoted(left) + " with " +
                   (right.empty() ? std::string("nothing") : "the text " + Quoted(right)) +
                   ": they are never equal, so only \"!=\" holds");
    }
  }

  // "[name]", "[name=value]", "[%name++]" or "[%name--]", with p on the "[".
  void ReadReference(int32_t& p, bool output, Effect& effect) {
    const int32_t opening = p;
    ++p;
    std::string name;
    const char stop = bytes_.ReadToken(p, "=+-]", name);
    if (stop == '\0') {
      Find(opening,
           "\"[\" is never closed: the rest of the line is read as a variable name "
           "and nothing behind it prints");
      return;
    }
    // The name then runs on over the next reference: that is reported, and not what the name's
    // garbled text would make of it.
    const bool garbled = HoldsMarkup(opening + 1, p, '[');
    if (garbled) {
      Find(opening,
           "\"[\" is not closed before the next \"[\": the text between them is read "
           "as one variable name");
    }
    if (stop == ']') {
      ++p;
      effect.printed = effect.printed || output;
      if (garbled) {
        return;
      }
      const size_t prefix = name.rfind("%D", 0) == 0 ? 2 : (name.rfind('%', 0) == 0 ? 1 : 0);
      Use(opening, name.substr(prefix), VariableAccess::kRead);
      return;
    }
    if (stop == '=') {
      ++p;
      std::string value;
      const int32_t valueStart = p;
      if (bytes_.ReadToken(p, "]", value) != ']') {
        Find(opening, "\"[\" is never closed: the rest of the line is the assigned value");
      } else if (HoldsMarkup(valueStart, p, '[')) {
        Find(opening,
             "\"[\" is not closed before the next \"[\": the text between them is the "
             "assigned value");
        ++p;
      } else {
        ++p;
      }
      effect.changed = true;
      if (!garbled) {
        NoteAssignment(opening, name, value, effect);
      }
      return;
    }
    if (bytes_.At(p + 1) != stop) {
      Find(p, std::string("a single \"") + stop +
                  "\" in a reference does nothing, and the "
                  "bytes behind it print as text (a step is [%name" +
                  stop + stop + "])");
      ++p;
      return;
    }
    effect.changed = true;
    if (garbled) {
      // the name is no name: nothing more to say about it
    } else if (name.empty() || name[0] != '%') {
      Find(opening, "only a number can be stepped: write [%" +
                        PrintableExcerpt(codec::Cp932ToUtf8(name), 40) + stop + stop + "]");
    } else {
      Use(opening, name.substr(1), VariableAccess::kRead, false, true);
      Use(opening, name.substr(1), VariableAccess::kAssign, false, true);
    }
    p += 2;
    if (!bytes_.IsMarkup(p, ']')) {
      Find(p, "the byte behind a step is passed over unread: end the step with \"]\"");
    }
    if (p < bytes_.Length()) {
      p += bytes_.IsSingleByte(p) ? 1 : 2;
    }
  }

  void NoteAssignment(int32_t opening, const std::string& name, const std::string& value,
                      Effect& effect) {
    effect.changed = true;
    const bool number = !name.empty() && name[0] == '%';
    Use(opening, number ? name.substr(1) : name, VariableAccess::kAssign, false, number);
    double ignored = 0.0;
    if (!value.empty() && value[0] == '%') {
      Find(opening, "a value that begins with \"%\" assigns nothing (variables are not copied)");
    } else if (number && !ScanNumber(value.c_str(), ignored)) {
      Find(opening, "the value " + Quoted(value) + " is no number: " + Quoted(name) +
                        " keeps the number it had");
    }
  }

  const Text& text_;
  Classified bytes_;
  LineLinter* linter_;
};

// Every choice of a text's groups, each option once beside the first option of the others.
class GroupExpander {
 public:
  explicit GroupExpander(LineLinter& linter) : linter_(linter) {}

  std::vector<Text> Expand(const Text& text, int32_t depth) {
    const Classified bytes(text.bytes);
    if (depth == 0) {
      // The engine resolves no group when the first "/" or "(" of the text is a "/".
      int32_t first = 0;
      while (first < bytes.Length() && !bytes.IsMarkup(first, '/') && !bytes.IsMarkup(first, '(')) {
        ++first;
      }
      if (first < bytes.Length() && bytes.At(first) == '/') {
        if (first > 0 && text.bytes.find('(', static_cast<size_t>(first)) != std::string::npos) {
          linter_.Find(text.origin[static_cast<size_t>(first)],
                       "a \"/\" before the first \"(\" keeps every group of this line from "
                       "being resolved: they print as written");
        }
        return {text};
      }
    }
    if (depth >= kGroupPasses) {
      return {text};  // groups nested deeper keep their parentheses
    }
    std::vector<std::vector<Text>> pieces;
    int32_t literal = 0;
    int32_t i = 0;
    while (i < bytes.Length()) {
      if (bytes.IsMarkup(i, ')')) {
        linter_.Find(text.origin[static_cast<size_t>(i)],
                     "\")\" closes no group: it prints as it stands");
      }
      if (!bytes.IsMarkup(i, '(')) {
        ++i;
        continue;
      }
      if (i > literal) {
        pieces.push_back({text.Slice(literal, i)});
      }
      const int32_t close = GroupEnd(bytes, i);
      const int32_t opening = text.origin[static_cast<size_t>(i)];
      if (close >= bytes.Length()) {
        linter_.Find(opening,
                     "\"(\" is never closed: the group takes the rest of the line, "
                     "and the text behind it is one of its options");
      }
      pieces.push_back(
          GroupChoices(text.Slice(i + 1, std::min(close, bytes.Length())), opening, depth));
      i = std::min(close + 1, bytes.Length());
      literal = i;
    }
    if (literal < bytes.Length()) {
      pieces.push_back({text.Slice(literal, bytes.Length())});
    }
    return Combine(pieces);
  }

 private:
  // The ")" that closes the group opened at open, or the text's length.
  static int32_t GroupEnd(const Classified& bytes, int32_t open) {
    int32_t nesting = 1;
    for (int32_t j = open + 1; j < bytes.Length(); ++j) {
      if (bytes.IsMarkup(j, '(')) {
        ++nesting;
      } else if (bytes.IsMarkup(j, ')') && --nesting == 0) {
        return j;
      }
    }
    return bytes.Length();
  }

  std::vector<Text> GroupChoices(const Text& content, int32_t opening, int32_t depth) {
    const Classified bytes(content.bytes);
    const auto options = Alternatives(bytes);
    std::vector<Text> choices;
    bool anyEffect = false;
    for (const auto& [begin, end] : options) {
      for (Text& choice : Expand(content.Slice(begin, end), depth + 1)) {
        anyEffect = anyEffect || MarkupReader(choice, nullptr).Walk().Any();
        if (choices.size() < kMaxChoices) {
          choices.push_back(std::move(choice));
        }
      }
    }
    if (options.size() > 1 && !anyEffect) {
      linter_.Find(opening, "every option of this group prints nothing and sets nothing");
    }
    return choices;
  }

  static std::vector<Text> Combine(const std::vector<std::vector<Text>>& pieces) {
    const auto choice = [&pieces](size_t piece, size_t option) {
      Text text;
      for (size_t q = 0; q < pieces.size(); ++q) {
        text.Append(pieces[q][q == piece ? option : 0]);
      }
      return text;
    };
    std::vector<Text> out = {choice(pieces.size(), 0)};
    for (size_t p = 0; p < pieces.size(); ++p) {
      for (size_t k = 1; k < pieces[p].size() && out.size() < kMaxChoices; ++k) {
        out.push_back(choice(p, k));
      }
    }
    return out;
  }

  LineLinter& linter_;
};

void LintTextLine(std::string_view line, LineLinter& linter) {
  const Text whole = Text::Whole(line);
  const Classified bytes(whole.bytes);
  const auto alternatives = Alternatives(bytes);
  if (bytes.IsMarkup(0, '/') && alternatives.size() > 1) {
    linter.Find(alternatives[0].second,
                "this \"|\" splits a \"/\" line: the alternatives behind it are not printed as "
                "written but read as markup");
  }
  GroupExpander expander(linter);
  bool anyEffect = false;
  for (const auto& [begin, end] : alternatives) {
    for (const Text& choice : expander.Expand(whole.Slice(begin, end), 0)) {
      const Effect effect = MarkupReader(choice, &linter).Walk();
      anyEffect = anyEffect || effect.Any();
      if (effect.printed) {
        linter.MayPrint();
      }
    }
  }
  if (alternatives.size() > 1 && !anyEffect) {
    linter.Find(0, "every alternative of this line prints nothing and sets nothing");
  }
}

void LintDirectiveLine(std::string_view line, const DirectiveScan& scan, LineLinter& linter) {
  const Text whole = Text::Whole(line);
  for (const DirectiveTarget& target : scan.targets) {
    if (target.conditionOffset >= 0) {
      int32_t position = target.conditionOffset;
      MarkupReader(whole, &linter).ReadCondition(position);
    }
  }
}

}  // namespace

LineReport LintSceneLine(std::string_view line) {
  LineLinter linter;
  // The first byte always starts a character, so a "{" there is markup: a directive.
  if (!line.empty() && line[0] == '{') {
    LintDirectiveLine(line, ScanDirective(line), linter);
  } else {
    LintTextLine(line, linter);
  }
  return linter.Take();
}

LineReport LintLinkCondition(std::string_view condition) {
  LineLinter linter;
  // The reader reports an unclosed condition at its "<", which a link's condition leaves out:
  // the text is read as if the "<" stood in front of it, and positions are shifted back.
  const std::string withOpening = "<" + std::string(condition);
  Text text = Text::Whole(withOpening);
  for (int32_t& origin : text.origin) {
    origin = std::max(origin - 1, 0);
  }
  int32_t position = 1;
  MarkupReader(text, &linter).ReadCondition(position, true);
  return linter.Take();
}

}  // namespace yarnloom::compiler
