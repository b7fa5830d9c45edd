// The process-wide objects stay valid whatever order their owners end in: the latest
// one still alive is current, and none points at a destroyed object.
#include "platform/runtime/Alerts.h"
#include "shared/PLCoreDataSta.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

TEST(ProcessWideObjects, ExpressionStoresDestroyedInCreationOrder)
{
    QTemporaryDir dir;
    PLCoreDataSta* const before = gCoreData;
    auto first = std::make_unique<PLCoreDataSta>(dir.path());
    auto second = std::make_unique<PLCoreDataSta>(dir.path());
    EXPECT_EQ(gCoreData, second.get());
    first.reset();
    EXPECT_EQ(gCoreData, second.get());
    second.reset();
    EXPECT_EQ(gCoreData, before) << "the freed first store must not become current again";
}

TEST(ProcessWideObjects, PreferenceScopesEndingOutOfOrder)
{
    PLPrefModel* const before = gPrefs;
    auto first = std::make_unique<PLScopedPrefs>();
    auto second = std::make_unique<PLScopedPrefs>();
    PLPrefModel* const secondModel = &second->model();
    EXPECT_EQ(gPrefs, secondModel);
    first.reset();
    EXPECT_EQ(gPrefs, secondModel);
    second.reset();
    EXPECT_EQ(gPrefs, before);
}

TEST(ProcessWideObjects, AlertRecordersEndingOutOfOrder)
{
    platform::AlertPresenter* const before = platform::Alerts::presenter();
    auto first = std::make_unique<platform::ScopedScriptedAlerts>();
    auto second = std::make_unique<platform::ScopedScriptedAlerts>();
    platform::ScriptedAlerts* const secondRecorder = &**second;
    first.reset();
    EXPECT_EQ(platform::Alerts::presenter(), secondRecorder);
    platform::Alerts::run({ QStringLiteral("t"), QStringLiteral("x"), { QStringLiteral("Ok") } });
    EXPECT_EQ((*second)->shown().size(), 1u);
    second.reset();
    EXPECT_EQ(platform::Alerts::presenter(), before) << "the ended first recorder must not answer again";
}
