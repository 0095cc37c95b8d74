// The trace writer: the story run's observer events as JSON Lines.
#include "cli/trace.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/random.h"
#include "cli/json_text.h"
#include "engine/links.h"
#include "engine/return_stack.h"
#include "engine/scenario.h"

namespace yarnloom::cli {
namespace {

// Scenes are numbered from 1, so scene 1 reads entry 0 of the table. Scene 0, the state before a
// story's first line is taken, gives an empty JSON string, as does a missing table or a number
// past the last scene.
std::string SceneName(int32_t scene) {
  if (SceneNameTable == nullptr || scene < 1 || scene > CountScenes()) {
    return JsonString("");
  }
  return JsonCp932String(SceneNameTable[scene - 1]);
}

// The scenes with a pending return in the ring, oldest first, then the current scene.
std::string CallStack(int32_t current) {
  // The ring holds kReturnEntries entries at most, so a larger count must not make the loop visit
  // a slot twice.
  const int32_t reachable = std::min(ReturnStack.count, kReturnEntries);
  std::string out = "[";
  for (int32_t i = reachable - 1; i >= 0; --i) {
    // head is the slot after the newest entry, so i = 0 reads head - 1 and larger values go
    // further back. With head 1 and i 2 the result is -2, which wraps to kReturnEntries - 2.
    int32_t slot = ReturnStack.head - 1 - i;
    if (slot < 0) {
      slot += kReturnEntries;
    }
    const ReturnEntry& entry = ReturnStack.entries[slot];
    // Entries in another state are skipped. The comma can follow each caller because the current
    // scene always comes last.
    if (entry.state == kReturnPending) {
      out += std::to_string(entry.caller) + ",";
    }
  }
  return out + std::to_string(current) + "]";
}

}  // namespace

void TraceWriter::BeginStory(int64_t story) {
  story_ = story;
  lineInStory_ = 0;
  scene_ = 0;
  lineIndex_ = 0;
}

// Writes members without braces or a comma at either end; the caller supplies them. The values are
// those of the latest LineTaken.
void TraceWriter::WriteLineOrigin() {
  out_ << "\"scene\":" << scene_ << ",\"name\":" << SceneName(scene_)
       << ",\"source\":" << JsonString(provenance_.LineWhere(scene_, lineIndex_))
       << ",\"stack\":" << CallStack(scene_);
}

void TraceWriter::SceneEntered(int32_t scene, SceneEntry how) {
  if (how != SceneEntry::kCall) {
    // scene_ still names the caller here, as only LineTaken changes it during a story.
    return;
  }
  // Only a directive calls, so the line being taken is the call's line.
  out_ << "{\"event\":\"call\",\"story\":" << story_ << ",\"from\":" << scene_
       << ",\"to\":" << scene
       << ",\"source\":" << JsonString(provenance_.LineWhere(scene_, lineIndex_)) << "}\n";
}

void TraceWriter::LineTaken(int32_t scene, int32_t lineIndex) {
  scene_ = scene;
  lineIndex_ = lineIndex;
}

void TraceWriter::LinePrinted(const char* text, int32_t length) {
  // Counted before writing, so the first line is 1. LineDropped leaves the counter alone, and
  // printed lines stay numbered without gaps.
  ++lineInStory_;
  out_ << "{\"event\":\"line\",\"story\":" << story_ << ",\"line\":" << lineInStory_ << ",";
  WriteLineOrigin();
  out_ << ",\"text\":" << JsonCp932String(std::string_view(text, static_cast<size_t>(length)))
       << "}\n";
}

void TraceWriter::LineDropped(DropReason reason, const char* text, int32_t length) {
  out_ << "{\"event\":\"dropped\",\"story\":" << story_
       << ",\"reason\":" << (reason == DropReason::kRepeat ? "\"repeat\"" : "\"full\"") << ",";
  WriteLineOrigin();
  out_ << ",\"text\":" << JsonCp932String(std::string_view(text, static_cast<size_t>(length)))
       << "}\n";
}

void TraceWriter::LinkChosen(int32_t from, int32_t target, bool drew) {
  if (!drew) {
    return;  // no record could be chosen: nothing was drawn, nothing to explain
  }
  // Read within this event, while the latest choice is still the one being reported.
  LinkRecordView records[kRecordsPerScene];
  const int32_t count = DescribeLastLinkChoice(records);
  out_ << "{\"event\":\"link\",\"story\":" << story_ << ",\"from\":" << from << ",\"candidates\":[";
  // Commas cannot depend on k, since record 0 may be one that took no part.
  bool first = true;
  for (int32_t k = 0; k < count; ++k) {
    if (!records[k].tookPart) {
      continue;
    }
    out_ << (first ? "" : ",") << "{\"target\":" << records[k].target
         << ",\"priority\":" << records[k].priority << ",\"visits\":" << records[k].visits << "}";
    first = false;
  }
  out_ << "],\"draw\":" << LastDraw() << ",\"chosen\":" << target << "}\n";
}

}  // namespace yarnloom::cli
