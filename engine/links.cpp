// Link selection: highest target priority, then fewest target visits, then one random draw.
#include "engine/links.h"

#include <cstring>

#include "base/byte_classes.h"
#include "base/random.h"
#include "expr/condition.h"

namespace yarnloom {
namespace {

// Working state of one selection, rewritten by every call.
struct LinkWork {
  const SceneRecord* records[kRecordsPerScene];
  bool eligible[kRecordsPerScene];
  int32_t recordCount;
  ByteClass conditionClasses[kWorkBufferBytes];
  char left[kLinkLeftOperandBytes];
  char right[kLinkRightOperandBytes];
};
LinkWork work;

// The header, then the link records after it: a record that carries marks or lines is the next
// scene's header, and an all-zero record ends the list.
void CollectRecords(const SceneRecord* header) {
  work.records[0] = header;
  work.recordCount = 1;
  while (work.recordCount < kRecordsPerScene) {
    const SceneRecord* record = header + work.recordCount;
    if (record->marks != nullptr || record->lines != nullptr || IsEmptyRecord(*record)) {
      break;
    }
    work.records[work.recordCount++] = record;
  }
}

bool RecordConditionHolds(const SceneRecord& record) {
  if (record.condition == nullptr) {
    return true;
  }
  const char* text = record.condition[0];
  if (text == nullptr) {
    return false;  // a condition list with no line: an empty condition never holds
  }
  int32_t position = 0;
  int32_t conditionOperator = kNoOperator;
  const auto length = static_cast<int32_t>(strnlen(text, kClassifiedBytes));
  if (length < kClassifiedBytes) {
    ParseCondition(text, LineClasses(text, length), work.left, kLinkLeftOperandBytes, work.right,
                   kLinkRightOperandBytes, position, conditionOperator);
  } else {
    ClassifyBytes(text, work.conditionClasses);
    ParseCondition(text, work.conditionClasses, work.left, kLinkLeftOperandBytes, work.right,
                   kLinkRightOperandBytes, position, conditionOperator);
  }
  return ConditionHolds(conditionOperator, CompareOperands(work.left, work.right)) == 1;
}

// A target the per-scene arrays can index; anything else is never taken.
bool IsKnownTarget(int32_t target) {
  return target >= 0 && target <= kMaxScenes;
}

bool IsEnabled(int32_t target) {
  return IsKnownTarget(target) && SceneState.disabled[target] == 0;
}

}  // namespace

int32_t ChooseLink(const SceneRecord* header) {
  if (header == nullptr) {
    return 0;
  }
  CollectRecords(header);

  // The highest priority ignores conditions: a record whose condition fails still raises it.
  int32_t highestPriority = 0;
  for (int32_t k = 0; k < work.recordCount; ++k) {
    const int32_t target = work.records[k]->target;
    if (IsEnabled(target) && SceneState.priority[target] > highestPriority) {
      highestPriority = SceneState.priority[target];
    }
    work.eligible[k] = RecordConditionHolds(*work.records[k]);
  }

  auto inTopPriority = [&](int32_t k) {
    const int32_t target = work.records[k]->target;
    return work.eligible[k] && IsEnabled(target) && SceneState.priority[target] == highestPriority;
  };

  int32_t lowestVisits = kLowestVisitsStart;
  for (int32_t k = 0; k < work.recordCount; ++k) {
    if (inTopPriority(k) && SceneState.visits[work.records[k]->target] < lowestVisits) {
      lowestVisits = SceneState.visits[work.records[k]->target];
    }
  }

  auto isCandidate = [&](int32_t k) {
    return inTopPriority(k) && SceneState.visits[work.records[k]->target] == lowestVisits;
  };

  int32_t candidates = 0;
  for (int32_t k = 0; k < work.recordCount; ++k) {
    candidates += isCandidate(k) ? 1 : 0;
  }
  if (candidates == 0) {
    return 0;
  }

  const int32_t draw = DrawRandom();
  const auto chosen = static_cast<int32_t>(candidates * (draw / static_cast<double>(kRandomRange)));
  for (int32_t k = 0, index = 0; k < work.recordCount; ++k) {
    if (isCandidate(k) && index++ == chosen) {
      return work.records[k]->target;
    }
  }
  return 0;
}

// Weighs the records again by ChooseLink's rules, from the conditions it recorded. Kept apart
// from ChooseLink so that the choice itself stays as lean as it was; the tests check that both
// agree on the target.
int32_t DescribeLastLinkChoice(LinkRecordView* records) {
  int32_t highestPriority = 0;
  for (int32_t k = 0; k < work.recordCount; ++k) {
    const int32_t target = work.records[k]->target;
    if (IsEnabled(target) && SceneState.priority[target] > highestPriority) {
      highestPriority = SceneState.priority[target];
    }
  }
  int32_t lowestVisits = kLowestVisitsStart;
  for (int32_t k = 0; k < work.recordCount; ++k) {
    const SceneRecord& record = *work.records[k];
    LinkRecordView& view = records[k];
    view = LinkRecordView{};
    view.target = record.target;
    view.hasCondition = record.condition != nullptr;
    view.conditionHolds = work.eligible[k];
    view.enabled = IsEnabled(record.target);
    if (IsKnownTarget(record.target)) {
      view.priority = SceneState.priority[record.target];
      view.visits = SceneState.visits[record.target];
    }
    view.tookPart = view.conditionHolds && view.enabled;
    if (view.tookPart && view.priority == highestPriority && view.visits < lowestVisits) {
      lowestVisits = view.visits;
    }
  }
  int32_t candidates = 0;
  for (int32_t k = 0; k < work.recordCount; ++k) {
    LinkRecordView& view = records[k];
    view.inDraw = view.tookPart && view.priority == highestPriority && view.visits == lowestVisits;
    candidates += view.inDraw ? 1 : 0;
  }
  if (candidates == 0) {
    return work.recordCount;
  }
  const auto chosen =
      static_cast<int32_t>(candidates * (LastDraw() / static_cast<double>(kRandomRange)));
  for (int32_t k = 0, index = 0; k < work.recordCount; ++k) {
    if (records[k].inDraw && index++ == chosen) {
      records[k].chosen = true;
    }
  }
  return work.recordCount;
}

}  // namespace yarnloom
