// The process-wide kind of the sibling document being imported.
#include "language/datasource/PLKindOfDocBeingRead.h"

int gKindOfDocBeingRead = 0;
