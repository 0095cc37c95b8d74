// Placeholder: implemented by its owner.
#include "engine/directive.h"
