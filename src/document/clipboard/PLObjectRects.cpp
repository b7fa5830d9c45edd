// Rectangle rules of groups of objects.
#include "document/clipboard/PLObjectRects.h"

#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <algorithm>

using platform::Rect;

namespace {

Rect unionOf(const PLObjectArray& objects, double margin, bool (*take)(const PLObject&))
{
    Rect result;
    for (const auto& object : objects) {
        if (object && take(*object))
            result = result.united(object->dispObjectRect().standardized().insetBy(-margin, -margin));
    }
    return result;
}

bool isVisible(const PLObject& object)
{
    return object.fSelectState() != PLSelectState::kHidden;
}

bool isSelected(const PLObject& object)
{
    return object.fSelectState() == PLSelectState::kSelected;
}

} // namespace

double PLObjectRects::exportMargin()
{
    const int margin = gPrefs ? gPrefs->prefsIntForKey(PLExportedObjectsMargin) : 15;
    return std::clamp(margin, 0, 1000);
}

Rect PLObjectRects::rectForAllObjectsIncludeMargin(const PLObjectArray& objects, bool includeMargin)
{
    return unionOf(objects, includeMargin ? exportMargin() : kPrintMargin, isVisible);
}

Rect PLObjectRects::rectForSelectedObjectsWithMargin(const PLObjectArray& objects, bool withMargin)
{
    return unionOf(objects, withMargin ? exportMargin() : 0.0, isSelected);
}

platform::Size PLObjectRects::sizeFromOneOfTheTwoRoutine(const PLObjectArray& objects)
{
    const Rect selected = rectForSelectedObjectsWithMargin(objects, true);
    if (selected != Rect())
        return selected.size;
    return rectForAllObjectsIncludeMargin(objects, true).size;
}

platform::Point PLObjectRects::pointForSpecifiedObjects(const PLObjectArray& objects, bool isCenter)
{
    Rect result;
    for (const auto& object : objects) {
        if (!object)
            continue;
        Rect r = object->dispObjectRect().standardized();
        if (r.width() < 1.0)
            r = Rect(r.x() - 1.0, r.y(), r.width() + 2.0, r.height());
        if (r.height() < 1.0)
            r = Rect(r.x(), r.y() - 1.0, r.width(), r.height() + 2.0);
        result = result.united(r);
    }
    return isCenter ? platform::Point(result.midX(), result.midY()) : result.origin;
}
