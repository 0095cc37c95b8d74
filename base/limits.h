// Every fixed capacity of the story engine, in one place.
//
// Every value here is observable behaviour: a line cut, a variable refused, a story ended or a
// link passed over happens exactly at these sizes, so changing one changes the stories. Internal
// tuning values that no story can notice (hash table sizes, caches) stay out of this header, in
// the file that uses them.
//
// The engine works on fixed-size process-wide buffers and never allocates. Each constant below is a
// hard bound: code that writes into one of these buffers checks it first, and the tests try every
// one at its limit and one past it.
#pragma once

#include <cstdint>

namespace yarnloom {

// Bytes of a line that ClassifyBytes classifies (positions 0 to 2,047).
inline constexpr int32_t kClassifiedBytes = 2048;
// Longest line the scenario model allows, before its NUL terminator.
inline constexpr int32_t kMaxLineBytes = kClassifiedBytes - 1;
// Size of every line work buffer, token buffer and byte-class array.
inline constexpr int32_t kWorkBufferBytes = 4096;
// Most bytes ReadToken scans for one token; also bounds the stop list it reads.
inline constexpr int32_t kTokenMax = 4096;
// Pending output of one line: the bytes and their NUL terminator.
inline constexpr int32_t kFragmentBytes = 4096;
// The whole story: the bytes and their NUL terminator.
inline constexpr int32_t kStoryTextBytes = 327672;
// Lines taken by one story run.
inline constexpr int32_t kStepsPerRun = 4096;
// Scene changes allowed while looking for the line of one step.
inline constexpr int32_t kSceneChangesPerStep = 100;
// Records of one scene that link selection examines, the header included.
inline constexpr int32_t kRecordsPerScene = 100;
// Slots of the return stack ring.
inline constexpr int32_t kReturnEntries = 1000;
// Most scenes a scenario can have; every walk over the scene table stops here.
inline constexpr int32_t kMaxScenes = 10000;
// Entries of each per-scene state array (index 0 is "no scene").
inline constexpr int32_t kSceneStateEntries = kMaxScenes + 1;
// Slots of the story variable table.
inline constexpr int32_t kVariableSlots = 80;
// Variables one run may register; the last slot is never used — intended; pinned by
// tests/expr/variables_test.cpp
// VariableTable.HoldsSeventyNineVariablesAndRefusesTheEightiethWithAMessage.
inline constexpr int32_t kUsableVariables = kVariableSlots - 1;
// A variable's name and text fields: 127 bytes and a NUL.
inline constexpr int32_t kVariableFieldBytes = 128;
// Lines the repeat filter remembers.
inline constexpr int32_t kRememberedLines = 5;
// Passes ExpandGroups makes over one line.
inline constexpr int32_t kGroupPasses = 10;
// Bytes CountSeparators looks at for top-level "|" separators.
inline constexpr int32_t kSeparatorScanBytes = 1024;
// Bracket pairs "()", "[]", "<>", "{}" tracked when finding top-level separators.
inline constexpr int32_t kBracketPairs = 4;
// A directive's target token: 255 bytes and a NUL.
inline constexpr int32_t kTargetTokenBytes = 256;
// The "not found" message of a directive: 255 bytes and a NUL.
inline constexpr int32_t kMessageBytes = 256;
// Condition operands read while parsing a directive.
inline constexpr int32_t kDirectiveLeftOperandBytes = 256;
inline constexpr int32_t kDirectiveRightOperandBytes = 768;
// Condition operands read while evaluating a link record's condition.
inline constexpr int32_t kLinkLeftOperandBytes = 256;
inline constexpr int32_t kLinkRightOperandBytes = 1584;
// The shell's start text: 1,023 bytes and a NUL.
inline constexpr int32_t kStartTextBytes = 1024;
// Starting value of the lowest visit count in link selection: the largest count there is, so a
// target is never passed over however often it was visited (visits stop growing at this value).
inline constexpr int32_t kLowestVisitsStart = INT32_MAX;
// The random source yields 0 to kRandomRange - 1.
inline constexpr int32_t kRandomRange = 32768;
// Full-width digits PrintWideNumber prints at most.
inline constexpr int32_t kWideDigitsPrinted = 4;

}  // namespace yarnloom
