// Placeholder: implemented by its owner.
#include "expr/condition.h"
