// The observed copy of the story walk (story_walk.h): the same walk, telling the active observer
// what it does.
#include "engine/story_walk.h"

namespace yarnloom::story_walk {

StoryObserver* runObserver = nullptr;

void RunObservedStory(const char* startText) {
  // The run keeps the observer it started with, whatever the observer itself sets.
  runObserver = ActiveStoryObserver;
  RunStoryWith<true>(startText);
  runObserver = nullptr;
}

}  // namespace yarnloom::story_walk
