// Series construction of a new or renewed graph from the document's sources.
#include "PLGraphObject.h"

// The series are made by the source-reading work that builds on the source model; until
// it is in place a graph starts with no series and keeps the ones it has.
void PLGraphObject::transDataFromSourceObjects(const PLSourceArray&, bool) { }
