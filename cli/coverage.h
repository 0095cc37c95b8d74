// Coverage of a scenario over many stories: what was entered, printed, chosen, held and taken.
//
// CoverageCollector watches the runs as the story observer; CoverageReport then puts what it saw
// beside the scenario's own shape (every scene, line, alternative, group option, condition and
// link) and lists, by source position, what never happened.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/observer.h"
#include "compiler/provenance.h"

namespace yarnloom::cli {

struct ConditionCount {
  int64_t holds = 0;
  int64_t fails = 0;
};

// What happened to one of a scene's lines. Texts are code page 932, as the engine has them.
struct LineCoverage {
  int64_t taken = 0;
  int64_t printed = 0;
  int64_t dropped = 0;
  std::map<std::string, std::vector<int64_t>> picks;  // text picked from -> times each was chosen
  std::map<std::string, ConditionCount> conditions;   // condition text -> verdicts
  std::map<std::string, int64_t> notFound;            // name a directive looked for in vain
};

struct LinkCoverage {
  int64_t taken = 0;
  ConditionCount condition;  // only for a link with a condition
};

struct SceneCoverage {
  int64_t entered = 0;  // by the start, a link, a call or the fall to the ending (not returns)
  std::vector<LineCoverage> lines;
  std::vector<LinkCoverage> links;
};

class CoverageCollector : public StoryObserver {
 public:
  // For the active scenario, whose links are counted as provenance lists them.
  explicit CoverageCollector(const compiler::Provenance& provenance);

  // Call after each story: keeps how many scenes had been entered by then.
  void EndStory();

  void SceneEntered(int32_t scene, SceneEntry how) override;
  void LineTaken(int32_t scene, int32_t lineIndex) override;
  void LinePrinted(const char* text, int32_t length) override;
  void LineDropped(DropReason reason, const char* text, int32_t length) override;
  void LinkChosen(int32_t from, int32_t target, bool drew) override;
  void DirectiveNotFound(const char* message, int32_t length) override;
  void AlternativePicked(const char* source, int32_t chosen, int32_t count) override;
  void ConditionTested(const char* text, int32_t length, bool holds) override;

  // scenes[0] is scene 1.
  const std::vector<SceneCoverage>& Scenes() const { return scenes_; }
  // The number of stories after which at least percent % of the scenes had been entered.
  std::optional<int64_t> StoriesUntilEntered(int32_t percent) const;
  int64_t Stories() const { return static_cast<int64_t>(enteredAfterStory_.size()); }

 private:
  LineCoverage* CurrentLine();

  std::vector<SceneCoverage> scenes_;
  int32_t scene_ = 0;
  int32_t lineIndex_ = 0;
  int64_t distinctEntered_ = 0;
  std::vector<int64_t> enteredAfterStory_;
};

// One thing that never happened, at the source line an author would change.
struct CoverageItem {
  int32_t file = 0;
  int32_t line = 0;
  std::string kind;    // "never entered", "never printed", "never chosen", "never true", ...
  std::string detail;  // UTF-8
};

struct CoverageCounts {
  int64_t scenes = 0;
  int64_t scenesNeverEntered = 0;
  int64_t textLines = 0;
  int64_t textLinesNeverPrinted = 0;
  int64_t alternatives = 0;
  int64_t alternativesNeverChosen = 0;
  int64_t groupOptions = 0;
  int64_t groupOptionsNeverChosen = 0;
  int64_t conditions = 0;
  int64_t conditionsNeverTrue = 0;
  int64_t conditionsNeverFalse = 0;
  int64_t links = 0;
  int64_t linksNeverTaken = 0;
  int64_t namesNotFound = 0;  // names a directive line looked for and no scene has, per line

  void Add(const CoverageCounts& other);
};

// How a source line did, for the line-by-line view.
struct SourceLineCoverage {
  enum class Kind { kScene, kText, kDirective, kLink, kOther } kind = Kind::kOther;
  int64_t count =
      0;  // printed (text), taken (directive, other lines), entered (scene), taken (link)
  bool flagged = false;  // something on this line never happened
};

struct CoverageReport {
  int64_t runs = 0;
  std::optional<int64_t> seed;
  int32_t sceneCount = 0;
  std::optional<int64_t> storiesTo90;
  std::vector<std::string> files;
  std::vector<CoverageCounts> fileCounts;  // parallel to files
  CoverageCounts total;
  std::vector<CoverageItem> items;                                 // by file, then line
  std::vector<std::map<int32_t, SourceLineCoverage>> sourceLines;  // per file, by line number
};

// Reads the active scenario's lines and links beside what the collector saw.
CoverageReport BuildCoverageReport(const CoverageCollector& collector,
                                   const compiler::Provenance& provenance,
                                   std::optional<int64_t> seed);

// "FILE:LINE: never ..." lines, then the figures per file and in total.
std::string FormatCoverageText(const CoverageReport& report);
// One JSON object with the figures, the items and every scene line's counts.
std::string FormatCoverageJson(const CoverageReport& report);
// One self-contained HTML page: the figures, the items, and each file line by line coloured by
// how often the line printed. sources[i] is the UTF-8 text of files[i], empty when unreadable.
std::string FormatCoverageHtml(const CoverageReport& report,
                               const std::vector<std::string>& sources);

}  // namespace yarnloom::cli
