// The story run: walks the active scenario one line per step and renders the story text.
//
// The walk itself is in story_walk.h; this file builds its plain copy, the one every run takes
// while no observer is set.
#include "engine/story_walk.h"

namespace yarnloom {
StoryObserver* ActiveStoryObserver = nullptr;

void SetStoryObserver(StoryObserver* observer) {
  ActiveStoryObserver = observer;
}

void RunStory(const char* startText) {
  if (ActiveStoryObserver != nullptr) {
    story_walk::RunObservedStory(startText);
    return;
  }
  RunStoryWith<false>(startText);
}

}  // namespace yarnloom
