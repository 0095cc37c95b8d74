// The process's random source.
#include "base/random.h"

namespace yarnloom {
namespace {

uint32_t randomState = 1;
uint64_t drawCount = 0;
RandomOverride randomOverride = nullptr;
int32_t lastScriptedDraw = 0;  // only scripted draws are kept; the generator's is in its state

}  // namespace

void SeedRandom(uint32_t seed) {
  randomState = seed;
}

int32_t DrawRandom() {
  ++drawCount;
  if (randomOverride != nullptr) {
    // Masked so that a scripted draw can never index past the choices it picks from.
    lastScriptedDraw = randomOverride() & 0x7FFF;
    return lastScriptedDraw;
  }
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int32_t>((randomState >> 16) & 0x7FFFu);
}

int32_t LastDraw() {
  if (randomOverride != nullptr) {
    return lastScriptedDraw;
  }
  return static_cast<int32_t>((randomState >> 16) & 0x7FFFu);
}

uint64_t RandomDrawCount() {
  return drawCount;
}

void SetRandomOverride(RandomOverride override) {
  randomOverride = override;
}

void ResetRandom() {
  randomState = 1;
  drawCount = 0;
  randomOverride = nullptr;
  lastScriptedDraw = 0;
}

}  // namespace yarnloom
