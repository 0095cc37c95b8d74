// Included first into every file of our own when GCC 12 compiles it (cmake/Warnings.cmake says
// why): <string> with -Wrestrict ignored inside the standard library's headers only. A warning
// that the optimiser places in our own code is reported as before.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
