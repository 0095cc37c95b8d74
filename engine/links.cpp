// Placeholder: implemented by its owner.
#include "engine/links.h"
