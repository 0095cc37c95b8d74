// Placeholder: implemented by its owner.
#include "engine/story.h"
