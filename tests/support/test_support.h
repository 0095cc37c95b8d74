// Helpers shared by the engine's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scenario_store.h"

namespace yarnloom::test {

// Converts UTF-8 source text to code page 932 bytes (through the system's iconv, independent of our
// own codec), so tests can be written in readable Japanese. Fails the test on text with no code
// page 932 form.
std::string Sjis(const std::string& utf8);

// Converts code page 932 bytes to UTF-8 for readable failure messages (iconv again).
std::string Utf8(const std::string& cp932);

// Scripted random draws: while alive, DrawRandom returns these values in order (then keeps
// returning the last one) and the test can see how many were taken.
class ScriptedDraws {
 public:
  explicit ScriptedDraws(std::vector<int32_t> draws);
  ~ScriptedDraws();
  ScriptedDraws(const ScriptedDraws&) = delete;
  ScriptedDraws& operator=(const ScriptedDraws&) = delete;
  size_t Taken() const;
};

// A fixture scenario whose text fields are written in UTF-8 and stored as code page 932. Scenes
// are numbered from 1 in the order given. Activates itself on construction.
class Fixture {
 public:
  explicit Fixture(std::vector<SceneSource> scenes);
  const ScenarioStore& Store() const { return store_; }

 private:
  ScenarioStore store_;
};

// The story text of the last run as a string (code page 932 bytes).
std::string Story();

// Resets every piece of process-wide engine state, as at process start (also run before each
// test by the test programs' environment).
void ResetAll();

}  // namespace yarnloom::test
