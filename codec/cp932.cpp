// Placeholder: implemented by its owner.
#include "codec/cp932.h"
