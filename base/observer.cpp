// The one observer slot every run tells; it lives with the story text and the markup code that
// report to it, below the walk that sets it.
#include "base/observer.h"

namespace yarnloom {

StoryObserver* ActiveStoryObserver = nullptr;

void SetStoryObserver(StoryObserver* observer) {
  ActiveStoryObserver = observer;
}

}  // namespace yarnloom
