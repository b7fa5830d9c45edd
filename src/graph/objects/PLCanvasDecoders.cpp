// The decoders of the canvas object classes by archived class name.
#include "graph/objects/PLCanvasDecoders.h"

#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "graph/objects/PLExpPartObject.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLRegendObject.h"
#include "graph/objects/PLTextObject.h"

void registerCanvasObjectDecoders()
{
    using platform::KeyedUnarchiver;
    // Attribute dictionaries of texts hold fonts and colours.
    platform::registerDrawingValueCodecs();
    KeyedUnarchiver::registerDecodable<PLObject>(QStringLiteral("PLObject"));
    KeyedUnarchiver::registerDecodable<PLRotatableObject>(QStringLiteral("PLRotatableObject"));
    KeyedUnarchiver::registerDecodable<PLTextObject>(QStringLiteral("PLTextObject"));
    KeyedUnarchiver::registerDecodable<PLExpPartObject>(QStringLiteral("PLExpPartObject"));
    KeyedUnarchiver::registerDecodable<PLLineObject>(QStringLiteral("PLLineObject"));
    KeyedUnarchiver::registerDecodable<PLFigureObject>(QStringLiteral("PLFigureObject"));
    KeyedUnarchiver::registerDecodable<PLRegendObject>(QStringLiteral("PLRegendObject"));
    KeyedUnarchiver::registerDecodable<PLImageObject>(QStringLiteral("PLImageObject"));
}
