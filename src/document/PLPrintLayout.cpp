// The print placement of a document's objects.
#include "document/PLPrintLayout.h"

#include <algorithm>

platform::Rect PLPrintLayout::rectForVisibleObjects(const PLObjectArray& objects, double margin)
{
    platform::Rect all;
    for (const auto& object : objects) {
        if (!object || object->fSelectState() == PLSelectState::kHidden)
            continue;
        all = all.united(object->dispObjectRect().standardized().insetBy(-margin, -margin));
    }
    return all;
}

PLPrintLayout PLPrintLayout::forObjects(const PLObjectArray& objects, const platform::Size& printableSize)
{
    PLPrintLayout layout;
    const platform::Rect r = rectForVisibleObjects(objects, kPrintMargin);
    layout.frame = platform::Rect(0, 0, printableSize.width, printableSize.height);
    const double horizontal
        = printableSize.width > 0 && r.width() > printableSize.width ? r.width() / printableSize.width : 1.0;
    const double vertical = printableSize.height > 0 && r.height() > printableSize.height
        ? r.height() / printableSize.height
        : 1.0;
    layout.scale = std::max(horizontal, vertical);
    layout.offset = r.origin;
    return layout;
}
