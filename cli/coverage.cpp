// The coverage collector, and the report that sets what it saw beside the scenario's shape.
#include "cli/coverage.h"

#include <algorithm>
#include <string_view>

#include "base/byte_classes.h"
#include "codec/cp932.h"
#include "engine/links.h"
#include "engine/scenario.h"
#include "expr/condition.h"
#include "markup/alternatives.h"

namespace yarnloom::cli {
namespace {

// "{記述:" and "}not found" in code page 932: a directive's message around the name it looked for.
constexpr std::string_view kNotFoundHead = "{\x8B\x4C\x8F\x71:";
constexpr std::string_view kNotFoundTail = "}not found";

// Strips the head and the tail independently, so a message that lacks either still yields the
// rest, and one without both comes back whole. "{記述:X}not found" becomes "X", which lets repeated
// searches for one name add up under one key.
std::string NameInMessage(std::string_view message) {
  if (message.substr(0, kNotFoundHead.size()) == kNotFoundHead) {
    message.remove_prefix(kNotFoundHead.size());
  }
  if (message.size() >= kNotFoundTail.size() &&
      message.substr(message.size() - kNotFoundTail.size()) == kNotFoundTail) {
    message.remove_suffix(kNotFoundTail.size());
  }
  return std::string(message);
}

}  // namespace

// Sizes the counters once, so the callbacks index into fixed vectors and check their bounds
// against them. Scene numbers start at 1: SceneTable is indexed by the number itself, scenes_ by
// the number less one.
CoverageCollector::CoverageCollector(const compiler::Provenance& provenance) {
  const int32_t count = CountScenes();
  scenes_.resize(static_cast<size_t>(count));
  for (int32_t scene = 1; scene <= count; ++scene) {
    SceneCoverage& coverage = scenes_[static_cast<size_t>(scene) - 1];
    const SceneRecord* header = SceneTable[scene];
    size_t lines = 0;
    // The line table ends with a null pointer. A scene may also have no table at all, and then
    // gets no line counters.
    while (header->lines != nullptr && header->lines[lines] != nullptr) {
      ++lines;
    }
    coverage.lines.resize(lines);
    // The link count comes from provenance, not from the engine's records. A scene without an
    // origin gets no link counters, and LinkChosen then skips its links.
    const compiler::SceneOrigin* origin = provenance.Scene(scene);
    coverage.links.resize(origin == nullptr ? 0 : origin->links.size());
  }
}

// Stores a running total over the whole collection, not this story's own scenes, so the entries
// never decrease. The length of the vector also serves as the story count, which is why a missed
// call would make Stories() too low.
void CoverageCollector::EndStory() {
  enteredAfterStory_.push_back(distinctEntered_);
}

// Compares entered * 100 with scenes * percent in integers, so no rounding can let a scenario
// through early. With 7 scenes and 90 percent the bound is 630: 6 entered scenes give 600 and fall
// short, 7 give 700. The result counts stories from 1. No value means that no finished story
// reached the share.
std::optional<int64_t> CoverageCollector::StoriesUntilEntered(int32_t percent) const {
  const auto scenes = static_cast<int64_t>(scenes_.size());
  for (size_t i = 0; i < enteredAfterStory_.size(); ++i) {
    if (enteredAfterStory_[i] * 100 >= scenes * percent) {
      return static_cast<int64_t>(i) + 1;
    }
  }
  return std::nullopt;
}

// Finds the counters of the line LineTaken named last. Before the first line scene_ is 0 and the
// result is null. A negative line index turns into a huge size_t and fails the bounds check as
// well, so callers need just the null test.
LineCoverage* CoverageCollector::CurrentLine() {
  if (scene_ < 1 || static_cast<size_t>(scene_) > scenes_.size()) {
    return nullptr;
  }
  std::vector<LineCoverage>& lines = scenes_[static_cast<size_t>(scene_) - 1].lines;
  return static_cast<size_t>(lineIndex_) < lines.size() ? &lines[static_cast<size_t>(lineIndex_)]
                                                        : nullptr;
}

void CoverageCollector::SceneEntered(int32_t scene, SceneEntry how) {
  // Coming back from a call is no new entry: the scene was counted when it was first entered.
  if (how == SceneEntry::kReturn || scene < 1 || static_cast<size_t>(scene) > scenes_.size()) {
    return;
  }
  // The postfix increment compares the count from before this entry, so distinctEntered_ grows on
  // a scene's first entry in all the stories together, not once per story.
  if (scenes_[static_cast<size_t>(scene) - 1].entered++ == 0) {
    ++distinctEntered_;
  }
}

// The events for printing, dropping, picking, testing and failed lookups carry no position, so
// they are credited to the line remembered here. The position is stored even when it is out of
// range: the events that follow are then ignored instead of being added to the line before.
void CoverageCollector::LineTaken(int32_t scene, int32_t lineIndex) {
  scene_ = scene;
  lineIndex_ = lineIndex;
  if (LineCoverage* line = CurrentLine()) {
    ++line->taken;
  }
}

void CoverageCollector::LinePrinted(const char* /*text*/, int32_t /*length*/) {
  if (LineCoverage* line = CurrentLine()) {
    ++line->printed;
  }
}

// The reason for the drop is not kept. The report gives one total of drops beside a line that
// never printed.
void CoverageCollector::LineDropped(DropReason /*reason*/, const char* /*text*/,
                                    int32_t /*length*/) {
  if (LineCoverage* line = CurrentLine()) {
    ++line->dropped;
  }
}

// The arguments name just the scene and the target, so the details are fetched from the engine's
// record of its last choice. That makes it necessary to read them here, before another choice
// replaces them.
void CoverageCollector::LinkChosen(int32_t from, int32_t /*target*/, bool /*drew*/) {
  if (from < 1 || static_cast<size_t>(from) > scenes_.size()) {
    return;
  }
  std::vector<LinkCoverage>& links = scenes_[static_cast<size_t>(from) - 1].links;
  LinkRecordView records[kRecordsPerScene];
  const int32_t count = DescribeLastLinkChoice(records);
  // The records are the scene's links in order, as far as the selection read them.
  for (int32_t k = 0; k < count && static_cast<size_t>(k) < links.size(); ++k) {
    LinkCoverage& link = links[static_cast<size_t>(k)];
    // Verdicts are counted for the links that were read, whether or not they were chosen. If link
    // 1's condition fails and link 2 is chosen, link 1 gains a "fails" and link 2 a "taken". Links
    // past count keep their figures.
    if (records[k].hasCondition) {
      ++(records[k].conditionHolds ? link.condition.holds : link.condition.fails);
    }
    if (records[k].chosen) {
      ++link.taken;
    }
  }
}

// The message is taken by its length, so it need not end in a zero byte. The name stays in code
// page 932 until the report quotes it.
void CoverageCollector::DirectiveNotFound(const char* message, int32_t length) {
  if (LineCoverage* line = CurrentLine()) {
    ++line->notFound[NameInMessage(std::string_view(message, static_cast<size_t>(length)))];
  }
}

// Picks are filed under the text picked from, because one line can hold several choices: its own
// alternatives and its groups. The report finds them again by the same text, so source must match
// Choice::source byte for byte.
void CoverageCollector::AlternativePicked(const char* source, int32_t chosen, int32_t count) {
  LineCoverage* line = CurrentLine();
  if (line == nullptr || chosen < 0 || chosen >= count) {
    return;
  }
  std::vector<int64_t>& times = line->picks[source];
  // The vector is sized at the first pick of this text, with zeros for the options not chosen yet.
  // It grows if a later pick reports more options and does not shrink.
  if (times.size() < static_cast<size_t>(count)) {
    times.resize(static_cast<size_t>(count));
  }
  ++times[static_cast<size_t>(chosen)];
}

// The text is the key under which the report looks the verdicts up. It has to equal what
// CollectConditions cuts from the line, without the angle brackets; otherwise the condition would
// be reported as never tested.
void CoverageCollector::ConditionTested(const char* text, int32_t length, bool holds) {
  if (LineCoverage* line = CurrentLine()) {
    ConditionCount& count = line->conditions[std::string(text, static_cast<size_t>(length))];
    ++(holds ? count.holds : count.fails);
  }
}

// Sums field by field. A counter added to CoverageCounts needs a line here too, or the total of
// the report would leave it at zero.
void CoverageCounts::Add(const CoverageCounts& other) {
  scenes += other.scenes;
  scenesNeverEntered += other.scenesNeverEntered;
  textLines += other.textLines;
  textLinesNeverPrinted += other.textLinesNeverPrinted;
  alternatives += other.alternatives;
  alternativesNeverChosen += other.alternativesNeverChosen;
  groupOptions += other.groupOptions;
  groupOptionsNeverChosen += other.groupOptionsNeverChosen;
  conditions += other.conditions;
  conditionsNeverTrue += other.conditionsNeverTrue;
  conditionsNeverFalse += other.conditionsNeverFalse;
  links += other.links;
  linksNeverTaken += other.linksNeverTaken;
  namesNotFound += other.namesNotFound;
}

// ---- The scenario's shape: what each line could do ----

namespace {

// A choice the engine makes in a line: the text it picks from and the options it has.
struct Choice {
  std::string source;                // code page 932, as the pick sees it
  std::vector<std::string> options;  // for the report's wording
  bool group = false;                // a group's options, not the line's alternatives
};

struct LineShape {
  bool text = false;  // a line that can print (not a directive, an indent request, empty or
                      // only assignments and notes)
  std::vector<Choice> choices;
  std::vector<std::string> conditions;  // condition texts, without "<" and ">"
};

// Pairs a text with the class of its bytes. In code page 932 the second byte of a character can
// have the value of an ASCII sign: the katakana "ポ" is 83 7C, and 7C is also "|". Comparing bytes
// alone would split the text inside that character.
struct Classified {
  explicit Classified(const std::string& text) : classes(kWorkBufferBytes, 0) {
    ClassifyBytes(text.c_str(), classes.data());
  }
  // True just for a byte that is c and stands as a character of its own. Positions beyond the text
  // or the class buffer answer false, so callers may probe any index.
  bool Markup(const std::string& text, size_t i, char c) const {
    return i < text.size() && i < classes.size() && text[i] == c && classes[i] == kSingleByte;
  }
  std::vector<ByteClass> classes;
};

// The options of text split at its top-level "|", each bracket pair counted on its own as the
// engine counts them.
std::vector<std::string> SplitOptions(const std::string& text) {
  static constexpr std::string_view kOpeners = "([<{";
  static constexpr std::string_view kClosers = ")]>}";
  const Classified classified(text);
  // Starts with one empty option, so a text without "|" gives one option and an empty text gives
  // one empty option. "a|(b|c)|d" gives "a", "(b|c)" and "d".
  std::vector<std::string> options(1);
  int32_t depths[4] = {};
  for (size_t i = 0; i < text.size(); ++i) {
    const bool markup = i < classified.classes.size() && classified.classes[i] == kSingleByte;
    const size_t opener = markup ? kOpeners.find(text[i]) : std::string_view::npos;
    const size_t closer = markup ? kClosers.find(text[i]) : std::string_view::npos;
    if (opener != std::string_view::npos) {
      ++depths[opener];
    } else if (closer != std::string_view::npos) {
      // The depth may go below zero. Since a split needs four depths of exactly 0, a stray closer
      // such as the one in "a)|b" keeps the text in one piece.
      --depths[closer];
    } else if (markup && text[i] == '|' &&
               std::all_of(std::begin(depths), std::end(depths),
                           [](int32_t d) { return d == 0; })) {
      options.emplace_back();
      // Leaves the separator out of both options. Brackets fall through and stay in the option's
      // text, where CollectGroups needs them.
      continue;
    }
    options.back() += text[i];
  }
  return options;
}

// Counts with the engine's own separator function, so the number of options agrees with what the
// engine sees. One separator means two choices. A text too long to classify counts as a single
// choice and produces no choice entry.
int32_t CountChoices(const std::string& text) {
  if (text.size() >= static_cast<size_t>(kClassifiedBytes)) {
    return 1;
  }
  const Classified classified(text);
  return CountSeparators(text.c_str(), classified.classes.data(), '|') + 1;
}

// Adds every group of text (and the groups inside their options) to choices, read as the
// engine's group expansion reads them: from a class-1 "(" to the ")" that closes it, counting
// only parentheses.
void CollectGroups(const std::string& text, std::vector<Choice>& choices, int32_t depth = 0) {
  // Bounds the recursion by the engine's number of group passes, so deeper nesting is not
  // reported.
  if (depth > kGroupPasses || text.size() >= static_cast<size_t>(kClassifiedBytes)) {
    return;
  }
  const Classified classified(text);
  for (size_t i = 0; i < text.size(); ++i) {
    if (!classified.Markup(text, i, '(')) {
      continue;
    }
    std::string content;
    int32_t nesting = 1;
    size_t j = i + 1;
    for (; j < text.size(); ++j) {
      if (classified.Markup(text, j, '(')) {
        // The decrement sits in the condition below and runs just for a class-1 ")". Inner
        // parentheses are copied to content, the outer pair is not. Without a closing ")" the
        // content runs to the end of the text and the outer loop ends.
        ++nesting;
      } else if (classified.Markup(text, j, ')') && --nesting == 0) {
        break;
      }
      content += text[j];
    }
    // Parentheses without a "|" offer no choice and add nothing. Their content is still searched
    // below, so "((a|b))" yields the group "a|b".
    if (CountChoices(content) > 1) {
      Choice choice{content, SplitOptions(content), true};
      // CountChoices decides how many options exist; SplitOptions just supplies the wording. If
      // the two disagree, surplus texts are cut off and absent ones are quoted as empty.
      choice.options.resize(static_cast<size_t>(CountChoices(content)));
      choices.push_back(choice);
    }
    // For "(a|(b|c))" this adds "a|(b|c)" first and then, from its second option, "b|c".
    for (const std::string& option : SplitOptions(content)) {
      CollectGroups(option, choices, depth + 1);
    }
    // Resumes after the closing ")". The inner groups were collected by the recursion, and walking
    // through them again would list them twice.
    i = j;
  }
}

// Every class-1 "<" starts a condition that runs as the engine's condition parser reads it.
std::vector<std::string> CollectConditions(const std::string& text) {
  std::vector<std::string> conditions;
  if (text.size() >= static_cast<size_t>(kClassifiedBytes)) {
    return conditions;
  }
  const Classified classified(text);
  // Room the parser needs for the two sides of the condition. Their contents are not used here;
  // what matters is how far the parser moves position.
  std::vector<char> left(kWorkBufferBytes);
  std::vector<char> right(kWorkBufferBytes);
  for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i) {
    if (!classified.Markup(text, static_cast<size_t>(i), '<')) {
      continue;
    }
    int32_t position = i + 1;
    int32_t operation = kNoOperator;
    ParseCondition(text.c_str(), classified.classes.data(), left.data(), kWorkBufferBytes,
                   right.data(), kWorkBufferBytes, position, operation);
    int32_t end = position;
    // Cuts the closing ">" off, if the parser went past one. In "<a=1>b" with position left at 5,
    // end becomes 4 and the stored text is "a=1".
    if (end > i + 1 && text[static_cast<size_t>(end) - 1] == '>') {
      --end;
    }
    conditions.push_back(text.substr(static_cast<size_t>(i) + 1, static_cast<size_t>(end - i - 1)));
    // The loop's own increment then continues at position, so signs inside the condition do not
    // start another one. The maximum keeps i from moving backwards.
    i = std::max(i, position - 1);
  }
  return conditions;
}

// Whether some choice of alternatives and options lets text print a byte: lines that only
// assign variables, step them or hold hidden notes print nothing and are no text lines.
bool CanPrint(const std::string& text) {
  if (!text.empty() && text[0] == '/') {
    return true;  // a verbatim line prints, even when empty
  }
  // Too long to classify, so it is taken as printing: it then counts as a text line and can be
  // reported.
  if (text.size() >= static_cast<size_t>(kClassifiedBytes)) {
    return true;
  }
  const Classified classified(text);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto markup = [&](char c) { return classified.Markup(text, i, c); };
    if (markup('{')) {
      int32_t depth = 1;
      // The index moves before the depth is tested, so the loop stops one byte after the matching
      // "}" and the step back lets the outer loop go on right behind it. For "{x}" i runs to 3 and
      // returns to 2. A note that is not closed ends the walk.
      while (++i < text.size() && depth > 0) {
        depth += classified.Markup(text, i, '{') ? 1 : classified.Markup(text, i, '}') ? -1 : 0;
      }
      --i;
    } else if (markup('[')) {
      const size_t close = text.find(']', i);
      const std::string reference = text.substr(i + 1, close - i - 1);
      // A reference with "=", "++" or "--" changes a variable and prints nothing. Without one of
      // them the value itself is printed.
      if (reference.find('=') == std::string::npos && reference.find("++") == std::string::npos &&
          reference.find("--") == std::string::npos) {
        return true;  // a variable printed
      }
      i = close == std::string::npos ? text.size() : close;
    } else if (markup('<')) {
      const size_t close = text.find('>', text.find_first_of("=!<>", i + 1) + 1);
      // The separators and brackets print nothing by themselves; the first byte of another kind
      // settles the answer. The walk passes through the alternatives and options without choosing,
      // so "[a=1]|yes" counts as printing because its second alternative does.
      i = close == std::string::npos ? text.size() : close;
    } else if (!markup(';') && !markup('(') && !markup(')') && !markup('|') && !markup('}')) {
      return true;
    }
  }
  return false;
}

LineShape ShapeOf(const std::string& line) {
  LineShape shape;
  // Collected before the early return, because directives and indent requests can hold conditions
  // too. Those lines get no choices and are not text lines.
  shape.conditions = CollectConditions(line);
  if (line.empty() || line[0] == '{' || line[0] == '#') {
    return shape;
  }
  // A line that prints nothing still picks among its alternatives (say, which value to assign).
  shape.text = CanPrint(line);
  const int32_t alternatives = CountChoices(line);
  if (alternatives > 1) {
    Choice choice{line, SplitOptions(line), false};
    choice.options.resize(static_cast<size_t>(alternatives));
    shape.choices.push_back(choice);
  }
  const Classified classified(line);
  // The length test has to come first: it keeps HasGroup away from texts longer than the
  // classified range. A line can have alternatives and groups at once, and each is then a Choice
  // of its own.
  if (line.size() < static_cast<size_t>(kClassifiedBytes) &&
      HasGroup(line.c_str(), classified.classes.data()) == 1) {
    CollectGroups(line, shape.choices);
  }
  return shape;
}

std::string Utf8(const std::string& cp932) {
  return codec::Cp932ToUtf8(cp932);
}

// A short quotation of a scenario text for a report line.
std::string Quote(const std::string& cp932) {
  // Converts before measuring, so the limit applies to UTF-8 bytes and the cut never meets code
  // page 932 bytes.
  std::string text = Utf8(cp932);
  constexpr size_t kMostBytes = 120;
  if (text.size() > kMostBytes) {
    size_t cut = kMostBytes;
    // Bytes of the form 10xxxxxx continue a character. With one ASCII letter followed by
    // three-byte characters, a character occupies bytes 118 to 120, so the cut moves from 120 to
    // 118 and that character is left out whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
      --cut;  // never in the middle of a character
    }
    text = text.substr(0, cut) + "...";
  }
  return "\"" + text + "\"";
}

// Walks the scenes and fills the report it was given. Scene() sets file_ and counts_, and the
// helpers below it write through them, so they may be called just from within a scene. Figures are
// raised for what the scenario holds; the listed flag merely decides whether an item is added as
// well.
class ReportBuilder {
 public:
  ReportBuilder(const CoverageCollector& collector, const compiler::Provenance& provenance,
                CoverageReport& report)
      : collector_(collector), provenance_(provenance), report_(report) {}

  void Build() {
    report_.files = provenance_.files;
    // Both lists must have their final size before the first scene, since counts_ points into
    // fileCounts.
    report_.fileCounts.assign(report_.files.size(), {});
    report_.sourceLines.assign(report_.files.size(), {});
    const std::vector<SceneCoverage>& scenes = collector_.Scenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
      Scene(static_cast<int32_t>(i) + 1, scenes[i]);
    }
    for (const CoverageCounts& counts : report_.fileCounts) {
      report_.total.Add(counts);
    }
    // Scenes are visited by number, which need not be their order in the files. The stable sort
    // keeps several findings on one source line in the order they were made.
    std::stable_sort(report_.items.begin(), report_.items.end(),
                     [](const CoverageItem& a, const CoverageItem& b) {
                       return a.file != b.file ? a.file < b.file : a.line < b.line;
                     });
  }

 private:
  void Item(int32_t line, std::string kind, std::string detail) {
    report_.items.push_back({file_, line, std::move(kind), std::move(detail)});
    if (SourceLine* source = At(line)) {
      source->flagged = true;
    }
  }

  using SourceLine = SourceLineCoverage;
  // Looking a line up also creates its entry, with the kind "other" and a count of 0, so the line
  // becomes known to the line-by-line view. Source lines start at 1; a smaller number has no
  // entry, and an item there is listed without a flag.
  SourceLine* At(int32_t line) {
    if (file_ < 0 || static_cast<size_t>(file_) >= report_.sourceLines.size() || line < 1) {
      return nullptr;
    }
    return &report_.sourceLines[static_cast<size_t>(file_)][line];
  }

  void Scene(int32_t number, const SceneCoverage& scene) {
    const compiler::SceneOrigin* origin = provenance_.Scene(number);
    // A scene without an origin has no file to be charged to. It is missing from the figures,
    // though sceneCount includes it.
    if (origin == nullptr) {
      return;
    }
    file_ = origin->file;
    counts_ = &report_.fileCounts[static_cast<size_t>(file_)];
    const bool entered = scene.entered > 0;
    ++counts_->scenes;
    if (SourceLine* line = At(origin->line)) {
      line->kind = SourceLine::Kind::kScene;
      line->count = scene.entered;
    }
    if (!entered) {
      ++counts_->scenesNeverEntered;
      // The name table starts at index 0 for scene 1, unlike SceneTable.
      Item(origin->line, "never entered",
           "scene " + std::to_string(number) + " " + Quote(SceneNameTable[number - 1]));
    }
    const SceneRecord* header = SceneTable[number];
    for (size_t i = 0; i < scene.lines.size(); ++i) {
      // Lines that provenance does not list are reported at the line of the scene itself.
      const int32_t sourceLine = i < origin->lines.size() ? origin->lines[i] : origin->line;
      Line(sourceLine, header->lines[i], scene.lines[i], entered);
    }
    for (size_t k = 0; k < scene.links.size() && k < origin->links.size(); ++k) {
      Link(origin->links[k], header, k, scene.links[k], entered);
    }
  }

  void Line(int32_t sourceLine, const char* stored, const LineCoverage& line, bool listed) {
    const std::string text = stored;
    const LineShape shape = ShapeOf(text);
    SourceLine* source = At(sourceLine);
    if (source != nullptr) {
      source->kind = shape.text ? SourceLine::Kind::kText
                                : (!text.empty() && text[0] == '{' ? SourceLine::Kind::kDirective
                                                                   : SourceLine::Kind::kOther);
      // A text line can be taken and still not print, so its count is of printings. The other
      // kinds show how often they were taken.
      source->count = shape.text ? line.printed : line.taken;
    }
    if (shape.text) {
      ++counts_->textLines;
      if (line.printed == 0) {
        ++counts_->textLinesNeverPrinted;
        // In a scene that was never entered the line is counted but not listed, since the scene's
        // own item covers it. A line taken 3 times and dropped each time is listed with "(dropped
        // 3 times)".
        if (listed) {
          const std::string dropped =
              line.dropped > 0 ? " (dropped " + std::to_string(line.dropped) + " times)" : "";
          Item(sourceLine, "never printed",
               Quote(text) + (line.taken == 0 ? " (never reached)" : "") + dropped);
        }
      }
    }
    // What is inside a line that was never taken is counted, not listed: the line says it.
    listed = listed && line.taken > 0;
    for (const Choice& choice : shape.choices) {
      Choices(sourceLine, choice, line, listed);
    }
    for (const std::string& condition : shape.conditions) {
      // A condition without an entry was not evaluated in any story; two zero counts stand for
      // that.
      const auto found = line.conditions.find(condition);
      Condition(sourceLine, "<" + Utf8(condition) + ">",
                found == line.conditions.end() ? ConditionCount{} : found->second, listed);
    }
    // These names come from the runs, not from the line's shape, so they are listed without regard
    // to listed. A name counts once per line, however often it was looked for.
    for (const auto& [name, times] : line.notFound) {
      ++counts_->namesNotFound;
      Item(
          sourceLine, "never found",
          "no scene is named " + Quote(name) + " (looked for " + std::to_string(times) + " times)");
    }
  }

  void Choices(int32_t sourceLine, const Choice& choice, const LineCoverage& line, bool listed) {
    const auto found = line.picks.find(choice.source);
    const size_t count = choice.options.size();
    for (size_t k = 0; k < count; ++k) {
      // No entry for the text, or a vector shorter than k, means the option was not picked. With
      // picks of 3 and 0 for "a|b" the item reads: alternative 2 of 2 "b".
      const bool chosen =
          found != line.picks.end() && k < found->second.size() && found->second[k] > 0;
      ++(choice.group ? counts_->groupOptions : counts_->alternatives);
      if (chosen) {
        continue;
      }
      ++(choice.group ? counts_->groupOptionsNeverChosen : counts_->alternativesNeverChosen);
      if (listed) {
        const std::string what = choice.group ? "option " : "alternative ";
        Item(sourceLine, "never chosen",
             what + std::to_string(k + 1) + " of " + std::to_string(count) + " " +
                 Quote(choice.options[k]) +
                 (choice.group ? " in group " + Quote("(" + choice.source + ")") : ""));
      }
    }
  }

  void Condition(int32_t sourceLine, const std::string& shown, const ConditionCount& count,
                 bool listed) {
    ++counts_->conditions;
    // A condition that was never tested raises both figures, though it gets a single item, "never
    // tested". One that failed 4 times and never held raises just the first and is listed as
    // "never true" with "(false 4 times)".
    counts_->conditionsNeverTrue += count.holds == 0 ? 1 : 0;
    counts_->conditionsNeverFalse += count.fails == 0 ? 1 : 0;
    if (!listed) {
      return;
    }
    if (count.holds == 0 && count.fails == 0) {
      Item(sourceLine, "never tested", shown);
    } else if (count.holds == 0) {
      Item(sourceLine, "never true", shown + " (false " + std::to_string(count.fails) + " times)");
    } else if (count.fails == 0) {
      Item(sourceLine, "never false", shown + " (true " + std::to_string(count.holds) + " times)");
    }
  }

  void Link(int32_t sourceLine, const SceneRecord* header, size_t index, const LinkCoverage& link,
            bool listed) {
    // The link records of a scene lie one after another from its header, so record k belongs to
    // the k-th link counter.
    const SceneRecord& record = header[index];
    ++counts_->links;
    if (SourceLine* source = At(sourceLine)) {
      source->kind = SourceLine::Kind::kLink;
      source->count = link.taken;
    }
    if (link.taken == 0) {
      ++counts_->linksNeverTaken;
      if (listed) {
        Item(sourceLine, "never taken", "link to scene " + std::to_string(record.target));
      }
    }
    // Passes listed on even when the link was never taken: a condition that was never true can be
    // what explains it. It counts in the same figures as the conditions inside lines.
    if (record.condition != nullptr && record.condition[0] != nullptr) {
      Condition(sourceLine,
                "<" + Utf8(record.condition[0]) + "> of the link to scene " +
                    std::to_string(record.target),
                link.condition, listed);
    }
  }

  const CoverageCollector& collector_;
  const compiler::Provenance& provenance_;
  CoverageReport& report_;
  int32_t file_ = 0;
  // Null until Scene() finds an origin.
  CoverageCounts* counts_ = nullptr;
};

}  // namespace

// Reads the engine's scene tables again, so the scenario the collector watched must still be the
// active one, and provenance must be the one the collector was built with. The seed is just copied
// for the heading.
CoverageReport BuildCoverageReport(const CoverageCollector& collector,
                                   const compiler::Provenance& provenance,
                                   std::optional<int64_t> seed) {
  CoverageReport report;
  report.runs = collector.Stories();
  report.seed = seed;
  report.sceneCount = static_cast<int32_t>(collector.Scenes().size());
  report.storiesTo90 = collector.StoriesUntilEntered(90);
  ReportBuilder(collector, provenance, report).Build();
  return report;
}

}  // namespace yarnloom::cli
