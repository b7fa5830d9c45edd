// User defaults over QSettings; values read back from the INI file are converted to the
// type of their registered default, since an INI file stores every value as text and a
// typed reader must get back the type it registered.
#include "platform/runtime/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                 + QStringLiteral("/Ploria/Ploria.conf"));
    return defaults;
}

UserDefaults::UserDefaults(const QString& filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    settings_ = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        registered_.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    const QVariant fallback = registered_.value(key);
    if (!settings_->contains(key))
        return fallback;
    QVariant stored = settings_->value(key);
    if (fallback.isValid() && stored.metaType() != fallback.metaType()) {
        if (fallback.metaType().id() == QMetaType::QVariantList && stored.metaType().id() == QMetaType::QString)
            return QVariantList { stored }; // a one-element list is written as a plain value
        QVariant converted = stored;
        if (converted.convert(fallback.metaType()))
            return converted;
    }
    return stored;
}

bool UserDefaults::hasUserValue(const QString& key) const { return settings_->contains(key); }

int UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    bool ok = false;
    const int value = v.toInt(&ok);
    if (ok)
        return value;
    const double d = v.toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    bool ok = false;
    const double value = objectForKey(key).toDouble(&ok);
    return ok ? value : 0.0;
}

bool UserDefaults::boolForKey(const QString& key) const { return objectForKey(key).toBool(); }

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.canConvert<QString>() ? v.toString() : QString();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList
        ? v.toList()
        : QVariantList();
}

void UserDefaults::setObject(const QVariant& value, const QString& forKey)
{
    if (!value.isValid()) {
        removeObjectForKey(forKey);
        return;
    }
    settings_->setValue(forKey, value);
    settings_->sync();
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    settings_->remove(key);
    settings_->sync();
}

void UserDefaults::synchronize() { settings_->sync(); }

QString UserDefaults::filePath() const { return settings_->fileName(); }

} // namespace platform
