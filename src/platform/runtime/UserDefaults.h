// The per-user preferences domain: registered defaults kept in memory, the user's own
// values persisted in an INI file in the XDG config folder.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace platform {

class UserDefaults {
public:
    // The process's domain, stored in <XDG config>/Ploria/Ploria.conf.
    static UserDefaults& standard();

    explicit UserDefaults(const QString& filePath);

    void registerDefaults(const QVariantMap& defaults);
    const QVariantMap& registeredDefaults() const { return registered_; }

    // The user's value when one is stored, else the registered default, else an invalid
    // QVariant. A stored value is given the type of its registered default, since the
    // file keeps only text.
    QVariant objectForKey(const QString& key) const;
    bool hasUserValue(const QString& key) const;

    // Typed reads answer 0, false or empty for a missing key or an unconvertible value.
    int integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;

    void setObject(const QVariant& value, const QString& forKey);
    void setInteger(int value, const QString& forKey) { setObject(value, forKey); }
    void setDouble(double value, const QString& forKey) { setObject(value, forKey); }
    void setBool(bool value, const QString& forKey) { setObject(value, forKey); }
    void removeObjectForKey(const QString& key);

    void synchronize();
    QString filePath() const;

private:
    std::unique_ptr<QSettings> settings_;
    QVariantMap registered_;
};

} // namespace platform
