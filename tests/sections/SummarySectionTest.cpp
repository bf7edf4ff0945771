// The Compound Summary and Sample Summary sections.
#include "tests/sections/SectionFixture.h"
