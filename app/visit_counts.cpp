// Placeholder: implemented by its owner.
#include "app/visit_counts.h"
