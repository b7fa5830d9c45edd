// The conversion of a decoded document's objects from an older format version, in the
// order the versions introduced their changes. The document calls it once its drawing
// area is set; the graph library knows no document.
#pragma once

#include "graph/objects/PLObject.h"

#include <functional>

inline constexpr qint64 kPLCurrentDocumentVersion = 11;

// Every object whose mother identifier names no object of the array becomes a free
// object (mother -1); objects already at -1 are skipped.
void correctChildPosPortionForV1_3(const PLObjectArray& objects);

// Sends the conversions to every object for a document of format `version`: below 2
// V1_3 and the mother repair, below 3 V1_4, below 4 V1_5, below 6 first
// `convertDataSourcesToV1_7ones` (the document's sources) and then V1_7, below 7 V1_8.
// Answers the version the objects are in afterwards: the current one when any conversion
// was due, else `version` unchanged.
qint64 convertObjectsOfDocument(qint64 version, const PLObjectArray& objects, const PLDrawAreaProvider& doc,
    const std::function<void()>& convertDataSourcesToV1_7ones);
