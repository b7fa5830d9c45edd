// The preference values the graph model reads (when a graph is made, and when an older
// archive lacks a key), behind an interface so that the preview, which has no
// preferences model, decodes graphs with its own fixed values.
#pragma once

#include <QString>

class PLGraphDefaults {
public:
    virtual ~PLGraphDefaults() = default;

    // Typed reads by preference key (PLPrefKeys.h); a key the source does not know reads
    // as 0 or false.
    virtual int prefsIntForKey(const QString& key) const = 0;
    virtual bool prefsBoolForKey(const QString& key) const = 0;

    // The application's values: the process-wide preferences model (gPrefs), or the
    // preview's values while there is none.
    static const PLGraphDefaults& application();
    // The preview's fixed values: a legend and curve labels only for the first segment
    // (PLUseOnlyFirstSegmentDataLabelKey YES); every other key 0 or false.
    static const PLGraphDefaults& preview();
};
