// The application's preference values for the graph model: the process-wide preferences
// model, or the preview's values while there is none. Apart from the preview's values, so
// that the preview links no preferences model.
#include "graph/graph/PLGraphDefaults.h"

#include "shared/PLPrefModel.h"

namespace {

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
