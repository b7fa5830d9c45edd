// The version-information panel: what it shows for a document, the plain-text rule for
// remote text, the stored web location and its second check before the browser opens it.
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"
#include "app/widgets/windows/PLVersionInfoController.h"
#include "platform/runtime/Strings.h"
#include "WindowTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace windowtest;

namespace {

QString text(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLLocalizable2"));
}

const QByteArray kNeeded
    = "<?xml version=\"1.0\"?><info>"
      "<weblocation><localized kind=\"en\">https://new.example/ploria</localized></weblocation>"
      "<software name=\"Ploria\"><version>124</version><information user=\"needed\">"
      "<language kind=\"en\">Version 1.2.4 &lt;b&gt;fixes&lt;/b&gt; printing.</language>"
      "</information></software></info>";

class VersionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        PLWindowSeams::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        panel.setOwnVersion(QStringLiteral("1.2.3"));
        panel.show();
    }

    PLScopedPrefs prefs;
    ScopedSeams seams;
    PLVersionInfoController panel;
    QList<QUrl> opened;
};

TEST_F(VersionWindow, ANewerVersionIsShownAsPlainTextAndItsLocationStored)
{
    panel.dispVersionInfo(kNeeded);
    EXPECT_EQ(panel.mainInfoTextField->text(), text("message_needed"));
    EXPECT_EQ(panel.subInfoTextView->toPlainText(), QStringLiteral("Version 1.2.4 <b>fixes</b> printing."));
    EXPECT_EQ(panel.mainInfoTextField->textFormat(), Qt::PlainText);
    EXPECT_TRUE(panel.accessWebButton->isEnabled());
    EXPECT_EQ(gPrefs->prefsStringForKey(PLWebSiteLocationKey), QStringLiteral("https://new.example/ploria"));
    screenshot(&panel, QStringLiteral("version-information-window"));
    click(panel.accessWebButton);
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://new.example/ploria")) });
}

TEST_F(VersionWindow, TheStoredLocationIsCheckedAgainBeforeOpening)
{
    panel.dispVersionInfo(kNeeded);
    gPrefs->setPrefsObject(QStringLiteral("file:///etc/passwd"), PLWebSiteLocationKey);
    click(panel.accessWebButton);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(VersionWindow, AnAddressThatIsNotHttpsIsNeverFetched)
{
    QSignalSpy done(&panel, &PLVersionInfoController::checkDone);
    panel.startCheck(QUrl(QStringLiteral("http://127.0.0.1:9/versioninfo.xml")));
    EXPECT_FALSE(panel.checkFinished());
    EXPECT_FALSE(panel.mainInfoTextField->text().isEmpty()) << "the panel says it is checking";
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(panel.mainInfoTextField->text(), text("vers_error_mess"));
    EXPECT_EQ(panel.subInfoTextView->toPlainText(), text("vers_error_reason2"));
    EXPECT_FALSE(panel.accessWebButton->isEnabled());
}

TEST_F(VersionWindow, TheEveryLaunchBoxIsStored)
{
    EXPECT_FALSE(panel.checkEveryTimeButton->isChecked());
    click(panel.checkEveryTimeButton);
    EXPECT_TRUE(gPrefs->prefsBoolForKey(PLVersionCheckEveryTimeKey));
}

} // namespace
