// Command routing of the document/view layer: command targets and their message maps.
//
// A command (a menu item or an accelerator) is an identifier. The frame offers it to the active
// view, then the document, then itself, then the application; the first target whose message map
// names the identifier runs its handler.
#pragma once

#include <cstdint>
#include <span>

namespace yarnloom::dv {

class CommandTarget {
 public:
  CommandTarget() = default;
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;
  virtual ~CommandTarget() = default;

  // Runs this target's handler for the command; false when this target has none.
  virtual bool OnCmdMsg(uint32_t /*id*/) { return false; }
};

// One entry of a message map: a command identifier and the member function that handles it.
template <class Target>
struct MessageEntry {
  uint32_t id;
  void (Target::*handler)();
};

// Runs target's handler for id from map; false when the map has no entry for id.
template <class Target>
bool DispatchCommand(Target& target, std::span<const MessageEntry<Target>> map, uint32_t id) {
  for (const MessageEntry<Target>& entry : map) {
    if (entry.id == id) {
      (target.*entry.handler)();
      return true;
    }
  }
  return false;
}

}  // namespace yarnloom::dv
