// Placeholder: implemented by its owner.
#include "render/alternatives.h"
