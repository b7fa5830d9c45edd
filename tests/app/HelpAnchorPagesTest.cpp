// The forwarding pages of context help: one beside the manuals for every anchor the
// worksheet can ask for, each sending the browser to the manual that defines the anchor.
#include "app/windows/PLHelpAnchors.h"
#include "app/shell/PLHelpBook.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kShare = QStringLiteral(PLORIA_TEST_SHARE);

TEST(HelpAnchorPages, EveryAnchorHasAPageThatForwardsToItsManual)
{
    const PLHelpBook book(kShare);
    const QString manuals = kShare + QStringLiteral("/Manuals");
    const QStringList anchors = PLHelpAnchors::allAnchors();
    EXPECT_EQ(anchors.size(), 33);
    const QRegularExpression refresh(QStringLiteral("http-equiv=\"refresh\" content=\"0; url=([^\"]+)\""));
    for (const QString& anchor : anchors) {
        SCOPED_TRACE(anchor.toStdString());
        QFile page(PLHelpAnchors::anchorPagePath(manuals, anchor));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch m = refresh.match(QString::fromUtf8(page.readAll()));
        ASSERT_TRUE(m.hasMatch());
        const QUrl target
            = QUrl::fromLocalFile(QFileInfo(page).absolutePath() + u'/').resolved(QUrl(m.captured(1)));
        EXPECT_EQ(target.fragment(), anchor);
        EXPECT_EQ(QFileInfo(target.toLocalFile()).canonicalFilePath(),
            QFileInfo(book.fileOfAnchor(anchor)).canonicalFilePath());
    }
    EXPECT_TRUE(PLHelpAnchors::anchorPagePath(manuals, QStringLiteral("../x")).isEmpty());
}

} // namespace
