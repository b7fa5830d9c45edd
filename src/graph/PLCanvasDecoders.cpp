// The decoders of the canvas object classes by archived class name.
#include "PLCanvasDecoders.h"

#include "KeyedUnarchiver.h"
#include "PLRotatableObject.h"

void registerCanvasObjectDecoders()
{
    using platform::KeyedUnarchiver;
    KeyedUnarchiver::registerDecodable<PLObject>(QStringLiteral("PLObject"));
    KeyedUnarchiver::registerDecodable<PLRotatableObject>(QStringLiteral("PLRotatableObject"));
}
