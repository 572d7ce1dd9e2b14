// A platform sync object, a lock or an event, as its users see it.
#include "wold/sync/iSync.h"

iSync::~iSync() = default;
