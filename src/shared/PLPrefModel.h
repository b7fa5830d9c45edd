// The preferences model: the one object that reads and writes the per-user preferences
// domain, registering every default at creation, plus the older stored lists of
// registered expressions and reserved constants that seed the expression store.
#pragma once

#include "shared/PLFontSpec.h"
#include "shared/PLPrefKeys.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {
class UserDefaults;
}

class PLPrefModel {
public:
    // Registers every default with `prefs`; values the user has stored stay in force.
    // Tests pass a domain over a temporary file.
    explicit PLPrefModel(platform::UserDefaults& prefs);
    PLPrefModel();
    PLPrefModel(const PLPrefModel&) = delete;
    PLPrefModel& operator=(const PLPrefModel&) = delete;

    // Makes `model` the process-wide gPrefs until it is removed; owners may remove their
    // models in any order, and gPrefs is then the latest model still installed (or none).
    static void installShared(PLPrefModel* model);
    static void removeShared(PLPrefModel* model);

    // Typed access; a key with neither a stored nor a registered value reads as 0, false
    // or an invalid QVariant (nil). Every write is stored at once.
    void setPrefsInt(int value, const QString& forKey);
    int prefsIntForKey(const QString& key) const;
    void setPrefsBool(bool value, const QString& forKey);
    bool prefsBoolForKey(const QString& key) const;
    void setPrefsObject(const QVariant& value, const QString& forKey);
    QVariant prefsObjectForKey(const QString& key) const;

    // Conveniences over prefsObjectForKey for string keys and the font-valued keys
    // (PLDefaultFontKey, PLMainEditingFieldDefaultFontKey). A stored font that cannot be
    // decoded reads as the registered default.
    QString prefsStringForKey(const QString& key) const;
    PLFontSpec prefsFontForKey(const QString& key) const;
    void setPrefsFont(const PLFontSpec& font, const QString& forKey);

    // The date-format item of data sources: the fixed pattern item while the choice is
    // 0, else 20 + 3 x date style + time style.
    int dateFormatItemNoFromPrefs() const;

    // Removes the user's values of the resettable keys (resettableKeys()).
    void resetPrefsAllExceptExp();
    // Remove the user's stored expression list or constant list and post
    // EVRegExpModifiedNotification / EVResConstModifiedNotification with this model.
    void resetRegExpressions();
    void resetResConstants();

    int prefsResCount() const;
    int prefsTotCount() const;
    int prefsConstCount() const;

    // Entry `index` of the stored expression list; a null QString above index 31 (or
    // past the end of a shorter stored list).
    QString prefsRegExpAtIndex(unsigned index) const;
    // The entry itself (removeOddChar false; cut to 50 units and "~" when restricted),
    // or its short title (removeOddChar true; cut only when restricted). Null when the
    // entry does not exist.
    QString partFromExpStrAtIndex(unsigned index, bool shouldRestricted, bool removeOddChar) const;
    // The short title of an expression text, cut after 50 kept characters.
    static QString partFromExpStr(const QString& text);

    // Splits stored constant `index` ("name(value)note"): answers the name and fills the
    // value text and the note. All three are empty at or beyond the stored count.
    QString resConstantAtIndex(unsigned index, QString& numStr, QString& noteStr) const;

    // The keys resetPrefsAllExceptExp restores, in registration order (36 keys).
    static QStringList resettableKeys();
    // The program text of sample expression 1 to 3 without its localized comment; the
    // expression store recognises the samples by it. Empty for other numbers.
    static QString sampleExpressionProgram(int number);

    // The number of entries of each stored list.
    static constexpr int kStoredListLength = 32;
    // Kept characters of a short title before it is cut.
    static constexpr int kTitleLength = 50;

    platform::UserDefaults& prefs() const { return prefs_; }

private:
    static QString shortTitle(const QString& text, bool shouldRestricted);

    platform::UserDefaults& prefs_;
};

// The process-wide model: created by the application when launching is about to finish
// and deleted at quit; null before and after.
extern PLPrefModel* gPrefs;
