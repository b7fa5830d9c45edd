// The decoders of the canvas object classes by archived class name.
#include "PLCanvasDecoders.h"

#include "DrawingArchive.h"
#include "KeyedUnarchiver.h"
#include "PLExpPartObject.h"
#include "PLFigureObject.h"
#include "PLImageObject.h"
#include "PLLineObject.h"
#include "PLRegendObject.h"
#include "PLTextObject.h"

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
