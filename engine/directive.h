// Directive lines as the story run takes them: the first alternative whose condition holds names
// a scene (markup/directive.h reads the alternatives; this side evaluates and looks up).
#pragma once

#include <cstdint>

#include "base/byte_classes.h"
#include "markup/directive.h"

namespace yarnloom {

// Returns the scene the chosen alternative names (operation says what to do with it), 0 when the
// line is no directive or the name matches no scene (the "not found" message is then appended to
// the fragment), or -1 for a broken directive or one whose conditions all fail.
int32_t ParseDirective(const char* line, const ByteClass* classes, int32_t& operation);
int32_t ParseDirective(const char* line, const LineClasses& classes, int32_t& operation);

// The same, telling the active story observer (which must be set) every condition's verdict. Only
// the observed story walk calls these; the functions above never look for an observer.
namespace observed {
int32_t ParseDirective(const char* line, const ByteClass* classes, int32_t& operation);
int32_t ParseDirective(const char* line, const LineClasses& classes, int32_t& operation);
}  // namespace observed

}  // namespace yarnloom
