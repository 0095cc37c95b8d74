// The process's random source: a fixed linear congruential generator, the same on every machine.
//
//   seed(s):  state = s
//   draw():   state = state * 214013 + 2531011 (mod 2^32); return (state >> 16) & 0x7FFF
//
// Tests may replace the draws with a script of their own (SetRandomOverride).
#pragma once

#include <cstdint>

namespace yarnloom {

// Seeds the generator. Process start behaves as if seeded with 1.
void SeedRandom(uint32_t seed);

// Returns the next draw, 0 to 32,767.
int32_t DrawRandom();

// The value the last draw returned (for a trace that shows the draw behind a choice).
int32_t LastDraw();

// How many draws were made since process start (or since ResetRandom); tests check draw counts.
uint64_t RandomDrawCount();

// Replaces the generator's output with `override` while it is not nullptr. The draw count still
// grows with every draw.
using RandomOverride = int32_t (*)();
void SetRandomOverride(RandomOverride override);

// Back to the process-start state: seed 1, draw count 0, no override.
void ResetRandom();

}  // namespace yarnloom
