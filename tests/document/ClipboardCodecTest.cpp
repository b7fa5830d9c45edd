// The clipboard item a copy writes, the checked reading of the own type, and the group
// paste that gives pasted objects new identifiers and keeps children with their graph.
#include "CanvasObjectsFixture.h"
#include "document/clipboard/PLGroupPaste.h"
#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "document/clipboard/PLPasteboardContents.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "language/datasource/PLDataSource.h"
#include "platform/archive/KeyedArchiver.h"
#include "shared/PLScopedPrefs.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace canvasfixture;
using platform::Rect;

namespace {

PLObjectArray selected(PLObjectArray objects)
{
    for (const auto& o : objects)
        o->setFSelectState(PLSelectState::kSelected);
    return objects;
}

QSet<QString> formatsOf(const QMimeData& data)
{
    const QStringList formats = data.formats();
    return QSet<QString>(formats.begin(), formats.end());
}

PLObjectArray roundTrip(const PLObjectArray& objects)
{
    auto decoded = PLObjectsPasteboardCodec::objectsFromData(PLObjectsPasteboardCodec::archivedData(objects));
    EXPECT_TRUE(decoded.has_value());
    return decoded.value_or(PLObjectArray {});
}

} // namespace

TEST(ClipboardContents, FlavoursDependOnTheSelection)
{
    PLScopedPrefs prefs;
    struct Case {
        const char* name;
        PLObjectArray selection;
        QSet<QString> formats;
    };
    const Case cases[] = {
        { "one text", selected({ text(0, "Hello", Rect(10, 10, 40, 14)) }),
            { PLObjectsPasteboardType, PLPasteboardType::kPlainText } },
        { "two texts",
            selected({ text(0, "Hello", Rect(10, 10, 40, 14)), text(1, "World", Rect(10, 40, 40, 14)) }),
            { PLObjectsPasteboardType, PLPasteboardType::kPdf, PLPasteboardType::kTiff,
                PLPasteboardType::kPng } },
        { "one figure", selected({ figure(0, Rect(10, 10, 40, 30)) }),
            { PLObjectsPasteboardType, PLPasteboardType::kPdf, PLPasteboardType::kTiff,
                PLPasteboardType::kPng } },
    };
    for (const Case& c : cases) {
        const PLPasteboardContents::Written written = PLPasteboardContents::dataForObjects(c.selection);
        ASSERT_TRUE(written.data) << c.name;
        EXPECT_FALSE(written.tiffUnavailable) << c.name << ": the TIFF image plug-in is missing";
        EXPECT_EQ(formatsOf(*written.data), c.formats) << c.name;
    }
    // The PNG that most programs here paste is the same picture as the TIFF.
    const auto pictures = PLPasteboardContents::dataForObjects(selected({ figure(0, Rect(10, 10, 40, 30)) }));
    const QImage tiff = QImage::fromData(pictures.data->data(PLPasteboardType::kTiff));
    const QImage png = QImage::fromData(pictures.data->data(PLPasteboardType::kPng));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), tiff.size());
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), tiff.convertToFormat(QImage::Format_RGB32));
    const auto lone
        = PLPasteboardContents::dataForObjects(selected({ text(0, "Hello", Rect(10, 10, 40, 14)) }));
    EXPECT_EQ(lone.data->text(), QStringLiteral("Hello"));
    EXPECT_FALSE(PLPasteboardContents::dataForObjects({}).data);
}

TEST(ClipboardContents, ReadingTakesTheFirstAcceptedFormat)
{
    struct Case {
        const char* name;
        QStringList formats;
        PLPasteboardContents::Flavour flavour;
    };
    using F = PLPasteboardContents::Flavour;
    const Case cases[] = {
        { "everything", { "text/plain", "image/tiff", "application/pdf", "application/x-ploria-objects" },
            F::Objects },
        { "pdf before tiff", { "image/tiff", "application/pdf" }, F::Pdf },
        { "tiff before text", { "text/plain", "image/tiff" }, F::Tiff },
        { "text before another picture", { "image/png", "text/plain;charset=utf-8" }, F::PlainText },
        { "another picture", { "image/jpeg" }, F::Image },
        { "nothing accepted", { "text/html", "application/octet-stream" }, F::None },
    };
    for (const Case& c : cases) {
        QMimeData data;
        for (const QString& format : c.formats)
            data.setData(format, "x");
        EXPECT_EQ(PLPasteboardContents::readableFlavour(&data), c.flavour) << c.name;
    }
    EXPECT_EQ(PLPasteboardContents::readableFlavour(nullptr), F::None);
}

TEST(GroupPaste, GraphWithChildrenGetsNewIdentifiersAndKeepsItsChildren)
{
    const PLObjectArray copied { graph(3, Rect(20, 20, 200, 150)),
        text(7, "Y", Rect(60, 40, 20, 14), 3, PLOptionCode::kCurveLabel, false),
        text(8, "Title", Rect(80, 22, 40, 14), 3, PLOptionCode::kTitle, false) };
    // The target document already uses 0 to 3 (2 hidden, which still counts).
    PLObjectArray target { figure(0, Rect(0, 0, 5, 5)), figure(1, Rect(0, 0, 5, 5)),
        figure(2, Rect(0, 0, 5, 5)), figure(3, Rect(0, 0, 5, 5)) };
    target[2]->setFSelectState(PLSelectState::kHidden);

    PLObjectArray pasted = roundTrip(copied);
    ASSERT_EQ(pasted.size(), 3u);
    PLObjectIdPool ids(target);
    PLGroupPaste::makeObjectsAtHome(pasted, ids, platform::Point(10, 5));
    EXPECT_EQ(pasted[0]->fObjectId(), 4);
    EXPECT_EQ(pasted[1]->fObjectId(), 5);
    EXPECT_EQ(pasted[2]->fObjectId(), 6);
    for (int i : { 1, 2 }) {
        EXPECT_EQ(pasted[i]->fMotherObjectId(), 4) << i;
        EXPECT_FALSE(static_cast<const PLTextObject&>(*pasted[i]).fIsEditable()) << i;
    }
    EXPECT_EQ(pasted[1]->fOptionCode(), PLOptionCode::kCurveLabel);
    EXPECT_EQ(pasted[2]->fOptionCode(), PLOptionCode::kTitle);
    EXPECT_EQ(pasted[0]->fObjectRect(), copied[0]->fObjectRect().offsetBy(10, 5));
    EXPECT_EQ(pasted[1]->fObjectRect().origin, platform::Point(70, 45));
}

TEST(GroupPaste, CollidingIdentifiersOfSeveralGraphsAreRemapped)
{
    // Graph A was 1 and graph B was 0 where they came from; pasted into an empty
    // document A becomes 0, which was B's identifier: B's child must still follow B.
    const PLObjectArray copied { graph(1, Rect(20, 20, 200, 150)),
        text(5, "a", Rect(30, 30, 10, 14), 1, PLOptionCode::kCurveLabel, false),
        graph(0, Rect(20, 200, 200, 150)),
        text(6, "b", Rect(30, 210, 10, 14), 0, PLOptionCode::kCurveLabel, false) };
    PLObjectArray pasted = roundTrip(copied);
    PLObjectIdPool ids(PLObjectArray {});
    PLGroupPaste::makeObjectsAtHome(pasted, ids, platform::Point());
    ASSERT_EQ(pasted.size(), 4u);
    EXPECT_EQ(pasted[0]->fObjectId(), 0);
    EXPECT_EQ(pasted[1]->fMotherObjectId(), 0);
    EXPECT_EQ(pasted[2]->fObjectId(), 2);
    EXPECT_EQ(pasted[3]->fMotherObjectId(), 2);
    EXPECT_EQ(pasted[0]->fMotherObjectId(), -1);
    EXPECT_EQ(pasted[2]->fMotherObjectId(), -1);
}

TEST(GroupPaste, ChildWithoutItsGraphBecomesFreeAndEditable)
{
    auto child = text(9, "Y", Rect(60, 40, 20, 14), 3, PLOptionCode::kScatterLabel, false);
    child->setFServiceCode(PLOptionCode::serviceCodeOfPoint(1, 7));
    PLObjectArray pasted = roundTrip({ child, figure(4, Rect(0, 0, 10, 10), 3) });
    PLObjectIdPool ids(PLObjectArray {});
    PLGroupPaste::makeObjectsAtHome(pasted, ids, platform::Point());
    for (const auto& o : pasted) {
        EXPECT_EQ(o->fMotherObjectId(), -1);
        EXPECT_EQ(o->fOptionCode(), 0);
        EXPECT_EQ(o->fServiceCode(), 0);
    }
    EXPECT_TRUE(static_cast<const PLTextObject&>(*pasted[0]).fIsEditable());
}

TEST(ObjectsPasteboardCodec, DamagedDataReadsAsNoData)
{
    const QByteArray good = PLObjectsPasteboardCodec::archivedData({ figure(0, Rect(1, 2, 3, 4)) });
    ASSERT_TRUE(PLObjectsPasteboardCodec::objectsFromData(good).has_value());

    auto wrongKind = text(0, "kind", Rect(1, 2, 30, 14));
    wrongKind->setFSign(PLSign::kGraph);
    auto nanGraph = graph(0, Rect(20, 20, 200, 150));
    nanGraph->setFX0(std::numeric_limits<double>::quiet_NaN());
    const auto twice = figure(0, Rect(1, 2, 3, 4));
    platform::KeyedArchiver source;
    source.encodeObjectArray(std::vector<std::shared_ptr<PLDataSource>> { std::make_shared<PLDataSource>() },
        platform::KeyedArchiver::RootKey);
    platform::KeyedArchiver notArray;
    notArray.encodeObject(figure(0, Rect(1, 2, 3, 4)), platform::KeyedArchiver::RootKey);
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        { "empty", QByteArray() },
        { "not an archive", QByteArray("\x01\x02garbage", 9) },
        { "truncated", good.left(good.size() / 2) },
        { "root is not an array", notArray.encodedData() },
        { "a class a canvas does not hold", source.encodedData() },
        { "a kind that does not match its class", PLObjectsPasteboardCodec::archivedData({ wrongKind }) },
        { "a plot rectangle that is not finite", PLObjectsPasteboardCodec::archivedData({ nanGraph }) },
        { "one object named twice", PLObjectsPasteboardCodec::archivedData({ twice, twice }) },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(PLObjectsPasteboardCodec::objectsFromData(c.data).has_value()) << c.name;
}
