// The Calibration section.
#include "tests/sections/SectionFixture.h"
