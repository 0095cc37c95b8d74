// Watching a story run from outside: an optional observer that the run tells what it does.
//
// The authoring tools (the trace of yarnloom-cli run, coverage) set one; nothing else does. While
// none is set a run costs what it cost before: RunStory tests for an observer once per story and
// then takes the plain copy of the walk, which has no observer calls in it. The observed copy of
// the walk (story_observed.cpp) calls the observed:: copies of picking alternatives, expanding
// groups, rendering and parsing directives, which report every choice and condition; the plain
// ones carry no test for an observer. The only test on the plain path is in the branch that drops
// a line, which runs once per dropped line. An observer only reads: whatever it does, the story is
// the same byte for byte.
#pragma once

#include <cstdint>

namespace yarnloom {

// How the walk came to a scene.
enum class SceneEntry {
  kStart,   // the story starts there
  kLink,    // a link of an exhausted scene was chosen
  kCall,    // a directive called it
  kReturn,  // an exhausted scene went back to the scene that called it
  kEnding,  // an exhausted scene had no link and no caller: the ending scene
};

// Why a rendered line did not reach the story.
enum class DropReason {
  kRepeat,  // the repeat filter remembered the same line
  kFull,    // the line would not fit in the story text
};

class StoryObserver {
 public:
  virtual ~StoryObserver() = default;

  // The walk is now in scene (a number within the active scenario); for kStart, kLink, kCall and
  // kEnding the scene is entered afresh, for kReturn the caller resumes. A link or call to the
  // stop scene is reported as entering it, just before the story ends.
  virtual void SceneEntered(int32_t /*scene*/, SceneEntry /*how*/) {}
  // The line at lineIndex of scene's lines is about to be taken.
  virtual void LineTaken(int32_t /*scene*/, int32_t /*lineIndex*/) {}
  // The line just taken added this line to the story: its bytes, without the CR LF behind them
  // (a requested indent included).
  virtual void LinePrinted(const char* /*text*/, int32_t /*length*/) {}
  // A line was rendered but left out of the story; text is what it would have printed.
  virtual void LineDropped(DropReason /*reason*/, const char* /*text*/, int32_t /*length*/) {}
  // An exhausted scene chose among its links: the target (0 for none). drew tells whether a
  // random draw was made (LastDraw gives it); DescribeLastLinkChoice tells the rest.
  virtual void LinkChosen(int32_t /*from*/, int32_t /*target*/, bool /*drew*/) {}
  // A directive named no scene; message is the "not found" text it added to the pending line.
  virtual void DirectiveNotFound(const char* /*message*/, int32_t /*length*/) {}
  // One of count alternatives of source (a whole line or a group's content) was chosen.
  virtual void AlternativePicked(const char* /*source*/, int32_t /*chosen*/, int32_t /*count*/) {}
  // The condition text (between "<" and ">", without them) of a text line or a directive was
  // tested and held or not.
  virtual void ConditionTested(const char* /*text*/, int32_t /*length*/, bool /*holds*/) {}
};

// The observer every run tells, or nullptr (the default).
extern StoryObserver* ActiveStoryObserver;

// Sets the observer (nullptr for none). The caller keeps it alive while it is set.
void SetStoryObserver(StoryObserver* observer);

}  // namespace yarnloom
