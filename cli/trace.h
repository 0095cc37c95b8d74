// The trace of yarnloom-cli run --trace: one JSON object per line (JSON Lines) for every line that
// reaches a story or is dropped, every link choice and every call.
//
//   {"event":"line","story":S,"line":L,"scene":N,"name":"...","source":"FILE:LINE",
//    "stack":[N1,...],"text":"..."}
//   {"event":"dropped","story":S,"reason":"repeat"|"full","scene":N,"name":"...",
//    "source":"FILE:LINE","stack":[...],"text":"..."}
//   {"event":"link","story":S,"from":N,"candidates":[{"target":T,"priority":P,"visits":V},...],
//    "draw":D,"chosen":T}
//   {"event":"call","story":S,"from":N,"to":M,"source":"FILE:LINE"}
//
// S counts the stories of the run from 1; L counts the lines of the story from 1, empty ones too.
// stack holds the scenes with a pending return, outermost first, and the current scene last.
// Texts are UTF-8; a printed line's text is exactly the story line without its CR LF.
#pragma once

#include <cstdint>
#include <ostream>

#include "base/observer.h"
#include "compiler/provenance.h"

namespace yarnloom::cli {

class TraceWriter : public StoryObserver {
 public:
  TraceWriter(const compiler::Provenance& provenance, std::ostream& out)
      : provenance_(provenance), out_(out) {}

  // Call before each story; stories are numbered from 1.
  void BeginStory(int64_t story);

  void SceneEntered(int32_t scene, SceneEntry how) override;
  void LineTaken(int32_t scene, int32_t lineIndex) override;
  void LinePrinted(const char* text, int32_t length) override;
  void LineDropped(DropReason reason, const char* text, int32_t length) override;
  void LinkChosen(int32_t from, int32_t target, bool drew) override;

 private:
  // "scene":N,"name":...,"source":...,"stack":[...] of the line being taken.
  void WriteLineOrigin();

  const compiler::Provenance& provenance_;
  std::ostream& out_;
  int64_t story_ = 0;
  int64_t lineInStory_ = 0;
  int32_t scene_ = 0;      // the scene of the line being taken
  int32_t lineIndex_ = 0;  // its index in the scene's lines
};

}  // namespace yarnloom::cli
