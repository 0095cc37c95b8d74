// Placeholder: implemented by its owner.
#include "render/renderer.h"
