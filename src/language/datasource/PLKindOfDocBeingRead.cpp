// The process-wide kind of the sibling document being imported.
#include "PLKindOfDocBeingRead.h"

int gKindOfDocBeingRead = 0;
