// How a source follows the preferences: the date-format item of new and emptied sources,
// and the renewal of the per-curve defaults when the default label or symbol-line
// combination changes.
#include "language/datasource/PLDataSource.h"

#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"

#include <typeinfo>

qint64 PLDataSource::dateFormatItemFromPrefs()
{
    // Without a preferences model (a headless tool) a preference reads as unset.
    return gPrefs ? gPrefs->dateFormatItemNoFromPrefs() : 0;
}

void PLDataSource::observePreferences()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, PLDefDataLabelChangedNotification, nullptr,
        [this](const platform::Notification& note) { resetFHeaderContainerByChangingDefDLInPref(note); });
    center.addObserver(this, PLSymbolLineCombChangedNotification, nullptr,
        [this](const platform::Notification& note) { resetFHeaderContainerByChangingSLCombInPref(note); });
}

void PLDataSource::resetFHeaderContainerByChangingDefDLInPref(const platform::Notification&)
{
    if (fSyntaxStatus_ != 1 || fNHeaderDataLabel_ < 0 || !gPrefs)
        return;
    const QString prefix = gPrefs->prefsStringForKey(PLDefaultDataLabelStrKey);
    qint64 lastLabelled = -1;
    for (qsizetype r = 0; r < fHeaderContainer_.size(); ++r) {
        if (fHeaderContainer_.at(r).contains(sDataLabelIndex))
            lastLabelled = r;
    }
    const qint64 segments = fSegmentBlockArray_.size();
    for (qint64 r = fNHeaderDataLabel_; r <= lastLabelled; ++r) {
        const QString label = prefix + QString::number(r);
        fHeaderContainer_[r].insert(sDataLabelIndex, label);
        if (segments >= 2) {
            for (qint64 s = 1; s < segments; ++s)
                fHeaderContainer_[r].insert(
                    segmentKey(sDataLabelIndex, s), label + QLatin1Char('-') + QString::number(s));
        }
    }
}

void PLDataSource::resetFHeaderContainerByChangingSLCombInPref(const platform::Notification&)
{
    // The expression source keeps its own line-only default.
    if (fSyntaxStatus_ != 1 || fNHeaderSymbolLine_ != 0 || typeid(*this) != typeid(PLDataSource) || !gPrefs)
        return;
    const qint64 comb = gPrefs->prefsIntForKey(PLDefaultSymbolLineCombKey);
    const qint64 segments = fSegmentBlockArray_.size();
    for (QVariantMap& row : fHeaderContainer_) {
        if (!row.contains(sSymbolLineIndex))
            continue;
        row.insert(sSymbolLineIndex, comb);
        if (segments >= 2) {
            for (qint64 s = 1; s < segments; ++s)
                row.insert(segmentKey(sSymbolLineIndex, s), comb);
        }
    }
}
