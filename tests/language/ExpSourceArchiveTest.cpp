// The expression source's fields and keyed archive: the round trip inside a set of
// sources, the conditional fread target, older archives' fallbacks and damaged values.
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/runtime/NotificationCenter.h"
#include "language/expsource/PLExpSource.h"

#include <gtest/gtest.h>

namespace {

using Keys = QList<std::pair<QString, QVariant>>;

// A valid source of two curves over two rows, the model an archived expression source
// carries beside its own keys.
std::shared_ptr<PLDataSource> baseModel()
{
    auto s = std::make_shared<PLDataSource>(QStringLiteral("x=<0:1:1>@y=x@y=2x"));
    s->setFSyntaxStatus(1);
    s->setFDataStatus(1);
    s->setFNPlotData(2);
    s->setFTBlockCount(2);
    s->setFTBlockDataArray({ 0.0, 0.0, 0.0, 1.0, 1.0, 2.0 });
    s->setFHeaderContainer({ QVariantMap(), QVariantMap() });
    return s;
}

// Writes an archived "PLExpSource": the base keys of `model`, then `extra` as given, so
// tests can leave the expression source's keys out or damage them.
class RawExpSource : public platform::Codable {
public:
    RawExpSource(std::shared_ptr<PLDataSource> model, Keys extra)
        : model_(std::move(model))
        , extra_(std::move(extra))
    {
    }
    QString className() const override { return QStringLiteral("PLExpSource"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override
    {
        model_->PLDataSource::encodeWithCoder(coder);
        for (const auto& [key, value] : extra_)
            coder.encodeVariant(value, key);
    }

private:
    std::shared_ptr<PLDataSource> model_;
    Keys extra_;
};

std::shared_ptr<PLExpSource> decodeRoot(const QByteArray& data)
{
    PLDataSource::registerArchiveDecoder();
    PLExpSource::registerArchiveDecoder();
    return std::dynamic_pointer_cast<PLExpSource>(platform::KeyedUnarchiver::unarchiveObjectWithData(data));
}

std::vector<std::shared_ptr<PLDataSource>> roundTripSources(
    const std::vector<std::shared_ptr<PLDataSource>>& sources)
{
    PLDataSource::registerArchiveDecoder();
    PLExpSource::registerArchiveDecoder();
    platform::KeyedArchiver archiver;
    archiver.encodeObjectArray(sources, QStringLiteral("sSourceArray"));
    platform::KeyedUnarchiver unarchiver(archiver.encodedData());
    return unarchiver.decodeObjectArrayOfClassForKey<PLDataSource>(QStringLiteral("sSourceArray"));
}

} // namespace

TEST(ExpSourceArchive, RoundTripWithTheTargetAmongTheSources)
{
    // The target is archived before and after the expression source in turn: the
    // conditional reference resolves either way, to the very object of the slot.
    for (bool targetFirst : { true, false }) {
        SCOPED_TRACE(targetFirst);
        auto target = std::make_shared<PLDataSource>(QStringLiteral("1 2\n3 4"));
        auto exp = std::make_shared<PLExpSource>(QStringLiteral("y=fread(1,x)"));
        exp->setFFreadTarget(target);
        exp->setFUseExternal(true);
        exp->setFExternalPath(QStringLiteral("/data/a.txt"));
        exp->setFFreadSyncronizedDate(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
        exp->setFFmtHeaderContainer({ 0, 4, 2 });
        const std::vector<std::shared_ptr<PLDataSource>> sources = targetFirst
            ? std::vector<std::shared_ptr<PLDataSource>> { target, exp }
            : std::vector<std::shared_ptr<PLDataSource>> { exp, target };

        const auto decoded = roundTripSources(sources);
        ASSERT_EQ(decoded.size(), 2u);
        auto decodedExp = std::dynamic_pointer_cast<PLExpSource>(decoded[targetFirst ? 1 : 0]);
        ASSERT_TRUE(decodedExp);
        EXPECT_EQ(decodedExp->fFreadTarget(), decoded[targetFirst ? 0 : 1]);
        EXPECT_EQ(decodedExp->fDataBlockStr(), exp->fDataBlockStr());
        EXPECT_TRUE(decodedExp->fUseExternal());
        EXPECT_EQ(decodedExp->fExternalPath(), QStringLiteral("/data/a.txt"));
        EXPECT_EQ(decodedExp->fFreadSyncronizedDate().toMSecsSinceEpoch(), 1700000000123);
        EXPECT_EQ(decodedExp->fFmtHeaderContainer(), (QList<int> { 0, 4, 2 }));
    }
}

TEST(ExpSourceArchive, TargetNotArchivedElsewhereOrGoneReadsAsNone)
{
    auto exp = std::make_shared<PLExpSource>(QStringLiteral("y=x"));
    auto target = std::make_shared<PLDataSource>(QStringLiteral("1 2"));
    exp->setFFreadTarget(target);
    auto alone = decodeRoot(platform::KeyedArchiver::archivedDataWithRootObject(exp));
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->fFreadTarget(), nullptr);

    // A source named as its own target (a damaged document) reads as none.
    exp->setFFreadTarget(exp);
    auto self = decodeRoot(platform::KeyedArchiver::archivedDataWithRootObject(exp));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->fFreadTarget(), nullptr);
    exp->setFFreadTarget(target);

    // The source does not keep its target alive.
    target.reset();
    EXPECT_EQ(exp->fFreadTarget(), nullptr);
    EXPECT_FALSE(exp->targetReady());
}

TEST(ExpSourceArchive, FallbacksAndDamagedValues)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1600000000000, Qt::UTC);
    struct Case {
        const char* name;
        Keys extra;
        qint64 curves; // 0 gives a source without a table
        bool useExternal;
        QString path;
        bool hasDate;
        QList<int> formats;
    };
    const QList<Case> cases {
        { "all absent, two curves", {}, 2, false, QString(), false, { 1, 1, 1 } },
        { "all absent, no table", {}, 0, false, QString(), false, {} },
        { "date without path is not read", { { "sFreadSyncronizedDate", date } }, 2, false, QString(), false,
            { 1, 1, 1 } },
        { "path and date",
            { { "sUseExternal", true }, { "sExternalPath", QStringLiteral("a.txt") },
                { "sFreadSyncronizedDate", date } },
            2, true, QStringLiteral("a.txt"), true, { 1, 1, 1 } },
        { "unknown and non-integer codes",
            { { "sFFmtHeaderContainer", QVariantList { 7, QStringLiteral("e"), -1 } } }, 2, false, QString(),
            false, { 1, 1, 1 } },
        { "short list padded", { { "sFFmtHeaderContainer", QVariantList { 0 } } }, 2, false, QString(), false,
            { 0, 1, 1 } },
        { "long list cut", { { "sFFmtHeaderContainer", QVariantList { 0, 2, 3, 4, 4 } } }, 2, false,
            QString(), false, { 0, 2, 3 } },
        { "not an array", { { "sFFmtHeaderContainer", QStringLiteral("fff") } }, 2, false, QString(), false,
            { 1, 1, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<PLDataSource> model = c.curves ? baseModel() : std::make_shared<PLDataSource>();
        auto decoded = decodeRoot(platform::KeyedArchiver::archivedDataWithRootObject(
            std::make_shared<RawExpSource>(model, c.extra)));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->fNPlotData(), c.curves);
        EXPECT_EQ(decoded->fFreadTarget(), nullptr);
        EXPECT_EQ(decoded->fUseExternal(), c.useExternal);
        EXPECT_EQ(decoded->fExternalPath(), c.path);
        EXPECT_EQ(decoded->fFreadSyncronizedDate().isValid(), c.hasDate);
        EXPECT_EQ(decoded->fFmtHeaderContainer(), c.formats);
    }
}

TEST(ExpSource, ClearingAndResetting)
{
    auto target = std::make_shared<PLDataSource>(QStringLiteral("1 2"));
    target->setFSyntaxStatus(1);
    PLExpSource exp(QStringLiteral("y=x"));
    exp.setFFreadTarget(target);
    EXPECT_TRUE(exp.targetReady());
    target->setFSyntaxStatus(2);
    EXPECT_FALSE(exp.targetReady());

    exp.setFUseExternal(true);
    exp.setFExternalPath(QStringLiteral("a.txt"));
    exp.setFFreadSyncronizedDate(QDateTime::currentDateTimeUtc());
    exp.setFFmtHeaderContainer({ 1, 1 });
    exp.resetFHeaderContainer();
    EXPECT_TRUE(exp.fFmtHeaderContainer().isEmpty());
    EXPECT_EQ(exp.fHeaderContainer().size(), 1);
    EXPECT_TRUE(exp.fUseExternal());

    exp.setFFmtHeaderContainer({ 1, 1 });
    exp.clearDSContents();
    EXPECT_EQ(exp.fFreadTarget(), nullptr);
    EXPECT_FALSE(exp.fUseExternal());
    EXPECT_TRUE(exp.fExternalPath().isNull());
    EXPECT_FALSE(exp.fFreadSyncronizedDate().isValid());
    EXPECT_TRUE(exp.fFmtHeaderContainer().isEmpty());
    EXPECT_EQ(exp.fDataBlockStr(), QString(PLDataSource::kEndMark));
}

TEST(ExpSource, OrderInSegment)
{
    const QList<platform::Range> segments { { 0, 3 }, { 3, 2 }, { 5, 4 } };
    struct Case {
        qint64 row;
        QList<platform::Range> segments;
        qint64 order;
    };
    const QList<Case> cases {
        { 7, {}, 7 }, { 0, segments, 0 }, { 2, segments, 2 },
        { 3, segments, 0 }, // the first row of the second segment
        { 4, segments, 1 }, { 8, segments, 3 }, { 20, segments, 0 }, // past every segment
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLExpSource::orderInSegmentForRowIndex(c.row, c.segments), c.order) << c.row;
}

TEST(ExpSource, ErrorSelectionIsClampedToTheText)
{
    PLExpSource exp(QStringLiteral("y=sin(x"));
    int posted = 0;
    int observer = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, PLErrorSelectionNotification, &exp, [&](const platform::Notification&) { ++posted; });
    exp.noteErrorToWorkSheetStart(2, 3);
    EXPECT_EQ(exp.fErrRange(), (platform::Range { 2, 3 }));
    exp.noteErrorToWorkSheetStart(5, 100);
    EXPECT_EQ(exp.fErrRange(), (platform::Range { 5, 2 }));
    exp.noteErrorToWorkSheetStart(-4, 2);
    EXPECT_EQ(exp.fErrRange(), (platform::Range { 0, 2 }));
    EXPECT_EQ(posted, 3);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}
