// A document of the sibling program decoded and checked, ready to be imported: its
// expression text, its data-text object, and (keyed kind) its canvas objects and drawing
// area. Decoding rewrites the sibling's binary property list or typed stream as our own
// keyed or positional archive and reads that with our unarchivers, so the objects decode
// with the decoders of our documents.
#pragma once

#include "language/fread/EVFreadSource.h"
#include "platform/drawing/Geometry.h"
#include "graph/objects/PLObject.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

struct PLTallyrunArchive {
    qint64 kind = 0; // 1 keyed, 2 positional
    QString expStr; // null when the document has no expression text
    std::shared_ptr<EVFreadSource> freadSource; // null when it has none
    PLObjectArray objects;
    std::optional<platform::Size> drawArea; // positive and finite, when the archive has one

    // Null for bytes that are not an intact archive of `kind`, or whose objects cannot be
    // decoded: damaged files are refused whole.
    static std::unique_ptr<PLTallyrunArchive> decode(const QByteArray& data, qint64 kind);
    // The sibling's class names of the objects it stores, mapped onto ours.
    static const QHash<QString, QString>& classNameMap();
};
