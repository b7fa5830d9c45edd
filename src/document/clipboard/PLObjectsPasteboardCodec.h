// The own clipboard type's archive: the copied objects written with the keyed archiver,
// and read back as outside input, since any process can put bytes under the type.
#pragma once

#include "graph/objects/PLObject.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class PLObjectsPasteboardCodec {
public:
    // Larger data, or more objects, is refused unread.
    static constexpr qsizetype kMaxBytes = qsizetype(128) * 1024 * 1024;
    static constexpr size_t kMaxObjects = 100000;

    // A keyed archive whose root is the array of `objects`, in the given order.
    static QByteArray archivedData(const PLObjectArray& objects);
    // The objects of such an archive, or none when the data is not one: not an intact
    // archive, a root that is not an array, an element that is not a canvas object of a
    // known kind (or whose kind does not match its class), geometry that is not finite, an
    // object the array names more than once.
    // Only the classes a canvas holds are decoded.
    static std::optional<PLObjectArray> objectsFromData(const QByteArray& data);

    // The archived class names that may appear in the data (the canvas kinds and the
    // series a graph holds).
    static QStringList allowedClassNames();
};
