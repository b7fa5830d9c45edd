// The two sources of the graph's preference values: the preferences model, and the
// fixed values of the preview.
#include "PLGraphDefaults.h"

#include "PLPrefKeys.h"
#include "PLPrefModel.h"

namespace {

class PreviewDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString& key) const override { return prefsBoolForKey(key) ? 1 : 0; }
    bool prefsBoolForKey(const QString& key) const override
    {
        return key == PLUseOnlyFirstSegmentDataLabelKey;
    }
};

class ApplicationDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString& key) const override
    {
        return gPrefs ? gPrefs->prefsIntForKey(key) : PLGraphDefaults::preview().prefsIntForKey(key);
    }
    bool prefsBoolForKey(const QString& key) const override
    {
        return gPrefs ? gPrefs->prefsBoolForKey(key) : PLGraphDefaults::preview().prefsBoolForKey(key);
    }
};

} // namespace

const PLGraphDefaults& PLGraphDefaults::application()
{
    static const ApplicationDefaults defaults;
    return defaults;
}

const PLGraphDefaults& PLGraphDefaults::preview()
{
    static const PreviewDefaults defaults;
    return defaults;
}
