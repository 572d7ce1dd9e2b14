// Where a timebase takes its counter from: the seam through which tests control the clock.
#include "wold/time/iTimebaseSource.h"

iTimebaseSource::~iTimebaseSource() = default;
