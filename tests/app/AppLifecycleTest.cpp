// Start-up and quit order, with a real expression store whose save fails at quit.
#include "app/shell/PLAppLifecycle.h"

#include "shared/PLCoreDataSta.h"
#include "shared/PLScopedPrefs.h"

#include "platform/runtime/Alerts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecordingSteps : public PLLaunchSteps {
public:
    explicit RecordingSteps(PLCoreDataSta* store)
        : store_(store)
    {
    }
    void applicationWillFinishLaunching() override { log << "prefs"; }
    void expressionAndConstantPreProcess() override
    {
        log << "store";
        if (store_)
            store_->expressionAndConstantPreProcess();
    }
    void openLaunchDocuments(const QStringList& paths) override { log << "open:" + paths.join(','); }
    void showWorkSheet() override { log << "worksheet"; }
    void showToolPalette() override { log << "palette"; }
    void showAttributes() override { log << "attributes"; }
    void copyQuickLookGenerator() override { log << "desktop"; }
    void copyManualItems() override { log << "manuals"; }
    void copyExamples() override { log << "examples"; }
    int beforeTermination() override
    {
        log << "store-quit";
        return store_ ? store_->beforeTermination() : 1;
    }
    bool reviewUnsavedDocuments() override
    {
        log << "review";
        return reviewAnswer;
    }
    void applicationWillTerminate() override { log << "release-prefs"; }

    QStringList log;
    bool reviewAnswer = true;

private:
    PLCoreDataSta* store_;
};

} // namespace

TEST(AppLifecycleTest, StartsPrefsThenStoreThenDocumentsThenHelpMenu)
{
    RecordingSteps steps(nullptr);
    PLAppLifecycle::launch(steps, { "/a.plox", "/b.plox" });
    EXPECT_EQ(steps.log.join(' ').toStdString(),
        "prefs store open:/a.plox,/b.plox worksheet palette attributes desktop manuals examples");
}

TEST(AppLifecycleTest, QuitSavesTheStoreBeforeReviewingDocuments)
{
    struct Case {
        const char* name;
        bool storeFails;
        int storeAnswer; // button of the question after a failed save: 0 quit, 1 cancel
        bool reviewAnswer;
        QStringList log;
        bool terminates;
    };
    const Case cases[] = {
        { "store saved, documents reviewed", false, 0, true, { "store-quit", "review" }, true },
        { "review cancelled", false, 0, false, { "store-quit", "review" }, false },
        { "failed save, user cancels: documents stay untouched", true, 1, true, { "store-quit" }, false },
        { "failed save, user quits anyway", true, 0, true, { "store-quit", "review" }, true },
    };
    PLScopedPrefs prefs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedScriptedAlerts alerts;
        QTemporaryDir root;
        PLCoreDataSta store(root.filePath("Ploria"));
        RecordingSteps steps(&store);
        steps.reviewAnswer = c.reviewAnswer;
        PLAppLifecycle::launch(steps, {});
        if (c.storeFails) {
            // The store file turns into a folder while the program runs.
            ASSERT_TRUE(QFile::remove(store.storeFilePath()));
            ASSERT_TRUE(QDir().mkdir(store.storeFilePath()));
            alerts->answerNext(0);
            alerts->answerNext(c.storeAnswer);
        }
        store.saveNewConstant("late", "1", "");
        steps.log.clear();
        EXPECT_EQ(PLAppLifecycle::shouldTerminate(steps), c.terminates);
        EXPECT_EQ(steps.log.join(' ').toStdString(), c.log.join(' ').toStdString());
        EXPECT_EQ(alerts->shown().size(), c.storeFails ? 2u : 0u);
        if (c.terminates) {
            PLAppLifecycle::terminate(steps);
            EXPECT_EQ(steps.log.last(), "release-prefs");
        }
    }
}
