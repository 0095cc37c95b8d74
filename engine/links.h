// Link selection: where an exhausted scene goes next.
#pragma once

#include <cstdint>

#include "engine/scenario.h"

namespace yarnloom {

// Picks among the eligible records of the scene whose header is given: highest target priority,
// then fewest target visits, then one random draw. Returns the target, or 0 for no link.
int32_t ChooseLink(const SceneRecord* header);

}  // namespace yarnloom
