// Link selection: where an exhausted scene goes next.
#pragma once

#include <cstdint>

#include "engine/scenario.h"

namespace yarnloom {

// Picks among the eligible records of the scene whose header is given: highest target priority,
// then fewest target visits, then one random draw. Returns the target, or 0 for no link.
int32_t ChooseLink(const SceneRecord* header);

// One record as the last ChooseLink weighed it.
struct LinkRecordView {
  int32_t target = 0;
  int32_t priority = 0;  // the target's link priority (0 for a target outside the arrays)
  int32_t visits = 0;    // the target's visits
  bool hasCondition = false;
  bool conditionHolds = false;  // also true for a record without a condition
  bool enabled = false;         // the target may be linked to
  bool tookPart = false;        // condition held and target enabled: the record was weighed
  bool inDraw = false;          // highest priority and fewest visits: the draw picked among these
  bool chosen = false;          // the record the draw picked
};

// Describes, in order, the records that the last ChooseLink call with a header examined, into
// records (room for kRecordsPerScene), and returns their number. It reads the selection's working
// state and the per-scene arrays, so it holds until the next ChooseLink or a change of a target's
// priority, visits or flag; which record was chosen comes from LastDraw, so no draw may come
// between. Takes no draw and changes nothing.
int32_t DescribeLastLinkChoice(LinkRecordView* records);

}  // namespace yarnloom
