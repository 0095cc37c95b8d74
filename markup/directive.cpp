// Directive lines: every alternative the story run could choose, for the compiler's checks.
#include "markup/directive.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace yarnloom {

DirectiveScan ScanDirective(std::string_view text) {
  DirectiveScan scan;
  // The engine's buffers: the line NUL-terminated within the work buffer, and its classes.
  std::array<char, kWorkBufferBytes> line{};
  std::memcpy(line.data(), text.data(), std::min<size_t>(text.size(), kMaxLineBytes));
  std::array<ByteClass, kWorkBufferBytes> classes{};
  ClassifyBytes(line.data(), classes.data());
  if (!IsDirectiveLine(line.data(), classes.data())) {
    return scan;
  }
  scan.isDirective = true;
  DirectiveBuffers buffers;
  DirectiveAlternative alternative;
  for (int32_t position = 0;
       ReadDirectiveAlternative(line.data(), classes.data(), position, buffers, alternative);
       position = alternative.next) {
    DirectiveTarget target;
    target.token = buffers.token;
    target.name = target.token.substr(static_cast<size_t>(alternative.prefixLength));
    target.operation = alternative.operation;
    target.offset = alternative.tokenOffset;
    target.hasCondition = alternative.HasCondition();
    target.conditionOffset = alternative.conditionOffset;
    scan.targets.push_back(std::move(target));
    // Without a condition this alternative is always chosen: the run never reads further.
    if (!alternative.HasCondition()) {
      break;
    }
  }
  return scan;
}

}  // namespace yarnloom
