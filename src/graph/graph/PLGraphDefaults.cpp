// The preview's fixed preference values, which need no preferences model.
#include "graph/graph/PLGraphDefaults.h"

#include "shared/PLPrefKeys.h"

namespace {

class PreviewDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString& key) const override { return prefsBoolForKey(key) ? 1 : 0; }
    bool prefsBoolForKey(const QString& key) const override
    {
        return key == PLUseOnlyFirstSegmentDataLabelKey;
    }
};

} // namespace

const PLGraphDefaults& PLGraphDefaults::preview()
{
    static const PreviewDefaults defaults;
    return defaults;
}
