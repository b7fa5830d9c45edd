// Damaged documents that once crashed the program: each is opened through the document's
// own read path, installed as a window would install it, drawn and saved again.
#include "document/PloriaDoc.h"

#include "platform/runtime/Alerts.h"
#include "graph/offscreen/PLRenderingView.h"
#include "shared/PLScopedPrefs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

class HostileDocumentTest : public ::testing::TestWithParam<const char*> {
protected:
    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

TEST_P(HostileDocumentTest, OpensDrawsAndSavesWithoutCrashing)
{
    const QString path = QStringLiteral(PLORIA_TEST_FIXTURES "/documents/") + QString::fromLatin1(GetParam());
    PloriaDoc doc;
    if (doc.openURL(path, PloriaDoc::PLDocumentTypeIdentifier) != 0)
        return; // refused with an alert: nothing was installed
    doc.windowControllerDidLoadNib();
    const platform::Size area = doc.drawArea();
    PLRenderingView view(
        platform::Rect(0, 0, area.width, area.height), 1.0, platform::Point(0, 0), doc.fObjectArray());
    EXPECT_FALSE(view.imageOfView().isNull());
    EXPECT_FALSE(view.dataWithPDF().isEmpty());
    QByteArray saved;
    EXPECT_EQ(doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, saved), 0);
    PloriaDoc again;
    EXPECT_EQ(again.readFromData(saved, PloriaDoc::PLDocumentTypeIdentifier), 0);
}

INSTANTIATE_TEST_SUITE_P(Repro, HostileDocumentTest,
    ::testing::Values("doc-source-curves-without-header.plox", "doc-crash-a.plox", "doc-crash-b.plox"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        QString name = QString::fromLatin1(info.param).section('.', 0, 0);
        name.replace('-', '_');
        return name.toStdString();
    });

TEST(DocumentLimits, AnArchiveBeyondTheReadersLimitsIsNotReadBack)
{
    // Eight and a half million one-byte items: within the size limit, beyond the items
    // the reader parses. Such a document (a graph of millions of points) is refused at
    // saving, since it could never be opened again.
    QByteArray many = QByteArray::fromHex("d9d9f7") + QByteArray::fromHex("9a0081b320");
    many += QByteArray(0x0081b320, '\0');
    PloriaDoc doc;
    EXPECT_FALSE(doc.canBeReadBack(many));
    QByteArray saved;
    ASSERT_EQ(doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, saved), 0);
    EXPECT_TRUE(doc.canBeReadBack(saved));
}

} // namespace
