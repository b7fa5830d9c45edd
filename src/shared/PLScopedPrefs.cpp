// Installation and removal of a throw-away preferences model.
#include "shared/PLScopedPrefs.h"

PLScopedPrefs::PLScopedPrefs()
    : defaults_(std::make_unique<platform::UserDefaults>(folder_.filePath(QStringLiteral("Ploria.conf"))))
    , model_(std::make_unique<PLPrefModel>(*defaults_))
{
    PLPrefModel::installShared(model_.get());
}

PLScopedPrefs::~PLScopedPrefs()
{
    PLPrefModel::removeShared(model_.get());
}
