// The line renderer: one text line's markup into the fragment, and the flush into the story.
#pragma once

#include <cstdint>

#include "base/byte_classes.h"

namespace yarnloom {

// Renders line (classified in classes) into the fragment and flushes it when the line printed
// anything. Returns the printed count including the flush's result; 0 for "/" and "#" lines.
int32_t RenderLine(const char* line, const ByteClass* classes);
int32_t RenderLine(const char* line, const LineClasses& classes);

// The same, telling the active story observer (which must be set) every condition's verdict. Only
// the observed story walk calls these; the functions above never look for an observer.
namespace observed {
int32_t RenderLine(const char* line, const ByteClass* classes);
int32_t RenderLine(const char* line, const LineClasses& classes);
}  // namespace observed

}  // namespace yarnloom
