// Tick labels: the texts of each label type, their placement beside the tick, the
// logarithmic label choice, measuring, and the archive form of the label dictionaries.
#include "PLAxisTestSupport.h"

#include "graph/render/PLDrawingTextBuffer.h"

#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace axistest;
using namespace PLAxisLabelKey;

TEST(PLAxisLabelMaker, NumberTexts)
{
    struct Case {
        double value;
        qint64 exp;
        const char* plain;
        const char* engineering;
    };
    const Case cases[] = {
        { -1e-12, 0, "0", "0" }, // never "-0"
        { 2.5, 3, "2.5", "2.5k" },
        { 0.0, 3, "0", "0" }, // no prefix on zero
        { 2.5, -6, "2.5", "2.5\u00B5" },
        { 4.0, 15, "4", "4" }, // beyond the prefixes
        { -0.25, 6, "-0.25", "-0.25M" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PLAxisLabelMaker::plainNumberText(c.value), QString::fromUtf8(c.plain)) << c.value;
        EXPECT_EQ(PLAxisLabelMaker::engineeringNumberText(c.value, c.exp), QString::fromUtf8(c.engineering))
            << c.value << " " << c.exp;
    }
}

TEST(PLAxisLabelMaker, GroupedIntegersFollowTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(PLAxisLabelMaker::groupedIntegerText(1234567.4), QStringLiteral("1,234,567"));
    EXPECT_EQ(PLAxisLabelMaker::groupedIntegerText(-999.5), QStringLiteral("-1,000"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(PLAxisLabelMaker::groupedIntegerText(1234567.0), QStringLiteral("1.234.567"));
    QLocale::setDefault(saved);
}

TEST(PLAxisLabelMaker, SharedPlacementGapAndHeightBySubKind)
{
    PLAxisContext c = plotContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    const platform::AttributedString text(QStringLiteral("12"), c.graphFont);
    const double w = 20.0, A = 9.0, D = 3.0;
    struct Case {
        qint64 xy;
        bool normal;
        qint64 sub;
        double g, h; // the gap and height each sub kind must use
    };
    const Case cases[] = {
        { 0, true, 0, 6.0, 5.0 },
        { 0, false, 0, 6.0, 5.0 },
        { 1, true, 1, 7.0, 6.0 }, // sub 1: the width of "8" and the small ascender + 2
        { 2, false, -1, 3.0, 2.0 },
        { 0, true, -1, 3.0, 2.0 },
    };
    for (const Case& k : cases) {
        labels.clear();
        maker.putParamIntoArrayXp(100.0, 50.0, k.xy, k.normal, text, w, k.sub, 7.0, 4.0, A, D);
        ASSERT_EQ(labels.size(), 1);
        const QVariantMap& d = labels.front();
        EXPECT_EQ(d.value(kNumLabelType).toLongLong(), 0);
        EXPECT_EQ(d.value(kKindAxisOfLabel).toLongLong(), k.xy);
        EXPECT_EQ(d.value(kIsNormPosOfLabel).toBool(), k.normal);
        EXPECT_DOUBLE_EQ(num(d, kRLeft90Dy), num(d, kModX));
        if (k.xy == 0) {
            EXPECT_DOUBLE_EQ(num(d, kPositionX), 100.0 - w / 2); // centred on the tick
            EXPECT_DOUBLE_EQ(num(d, kPositionY), k.normal ? 50.0 + k.h + A : 50.0 - (k.h + D));
            EXPECT_DOUBLE_EQ(num(d, kModX), A / 3 + w / 2);
        } else {
            EXPECT_DOUBLE_EQ(num(d, kPositionX), k.normal ? 100.0 - (k.g + w) : 100.0 + k.g + 1);
            EXPECT_DOUBLE_EQ(num(d, kPositionY), 50.0 + A / 3); // digits centred on the tick
            EXPECT_DOUBLE_EQ(num(d, kModY), w / 2 - A / 3);
            EXPECT_DOUBLE_EQ(num(d, kModX), k.normal ? (k.g + w) - (k.h + D) : A - (k.g + 1) + k.h);
        }
    }
}

TEST(PLAxisLabelMaker, PowerOfTenRaisesTheExponentByHalfTheAscender)
{
    PLAxisContext c = plotContext();
    c.spY.exp = 2;
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    maker.putLogLabelIntoArrayXp(
        60.0, 100.0, 1, 1000.0, 1, 3, 2, PLLabelType::kPowerOfTen, PLLabelOption::kLogDecades, 3, 0, 1);
    ASSERT_EQ(labelTexts(labels), QStringList({ "10", "5" })); // exponent nei + exp
    const QVariantMap& base = labels[0];
    const QVariantMap& power = labels[1];
    EXPECT_EQ(base.value(kNumLabelType).toLongLong(), 3);
    EXPECT_EQ(power.value(kNumLabelType).toLongLong(), 3);
    const double A = c.graphFont.ascender();
    const double wb = c.graphFont.widthOfString("10");
    EXPECT_NEAR(num(power, kPositionY), num(base, kPositionY) - A / 2, 1e-9);
    EXPECT_NEAR(num(power, kPositionX), num(base, kPositionX) + wb, 1e-6);
    // Left of a Y axis: the whole label ends the gap (6) left of the anchor.
    const double we = c.graphFont.withSize(9.0).widthOfString("5");
    EXPECT_NEAR(num(base, kPositionX), 60.0 - (wb + we + 6.0), 1e-6);
    EXPECT_EQ(power.value(kLabelAttString)
                  .value<platform::AttributedString>()
                  .attributesAtIndex(0)
                  .font.pointSize(),
        9.0);
}

TEST(PLAxisLabelMaker, LogarithmicLabelChoice)
{
    // The labels of one tick per row: digit, exponent, option, decade count, digit
    // difference, label type.
    struct Case {
        qint64 di, nei, opt, decades, digits, type;
        QStringList texts;
        double pointSize; // of the first text
    };
    const Case cases[] = {
        { 1, 2, 10, 3, 0, 0, { "100" }, 12.0 }, { 2, 0, 10, 3, 0, 0, {}, 0.0 },
        { 2, 0, 10, 0, 7, 0, { "2" }, 12.0 }, // less than a decade: every tick
        { 5, 0, 10, 2, 0, 0, { "5" }, 12.0 }, { 2, 0, 10, 2, 0, 0, {}, 0.0 },
        { 2, 0, 10, 1, 0, 0, { "2" }, 12.0 }, { 3, 0, 10, 1, -1, 0, { "3" }, 12.0 },
        { 3, 0, 10, 1, 0, 0, {}, 0.0 }, { 1, 1, 10, 3, 0, 4, {}, 0.0 }, // no labels
        { 1, 1, 10, 3, 0, 2, { "10" }, 12.0 }, { 5, 0, 11, 3, 0, 0, { "5" }, 9.0 }, // small digit
        { 4, 0, 11, 3, 0, 0, {}, 0.0 },
        { 4, 0, 12, 3, 0, 3, { "4" }, 9.0 }, // small digits also with powers of ten
        { 5, 0, 12, 3, 0, 0, {}, 0.0 }, { 2, 0, 10, 0, 7, 3, {}, 0.0 }, // powers of ten label decades only
        { 1, 0, 7, 3, 0, 0, {}, 0.0 }, // unknown option
    };
    PLAxisContext c = plotContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    for (const Case& k : cases) {
        labels.clear();
        const double dd = double(k.di) * std::pow(10.0, double(k.nei));
        maker.putLogLabelIntoArrayXp(100, 200, 1, dd, k.di, k.nei, 0, k.type, k.opt, k.decades, k.digits, 0);
        EXPECT_EQ(labelTexts(labels), k.texts)
            << k.di << "e" << k.nei << " opt " << k.opt << " type " << k.type;
        if (!labels.isEmpty()) {
            const platform::AttributedString first
                = labels[0].value(kLabelAttString).value<platform::AttributedString>();
            EXPECT_EQ(first.attributesAtIndex(0).font.pointSize(), k.pointSize);
        }
    }
}

TEST(PLAxisLabelMaker, DecadeLabelsBesideSmallDigitsUseTheGapOfASmallEight)
{
    PLAxisContext c = plotContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    maker.putLogLabelIntoArrayXp(60, 100, 1, 10.0, 1, 1, 0, 0, PLLabelOption::kLogDecadesAndEven, 2, 0, 1);
    maker.putLogLabelIntoArrayXp(60, 120, 1, 4.0, 4, 0, 0, 0, PLLabelOption::kLogDecadesAndEven, 2, 0, 1);
    ASSERT_EQ(labelTexts(labels), QStringList({ "10", "4" }));
    const double w8 = c.graphFont.withSize(9.0).widthOfString("8");
    EXPECT_NEAR(num(labels[0], kPositionX), 60 - (w8 + c.graphFont.widthOfString("10")), 1e-6);
    EXPECT_NEAR(num(labels[1], kPositionX), 60 - (3.0 + c.graphFont.withSize(9.0).widthOfString("4")), 1e-6);
}

TEST(PLAxisLabelMaker, TwoLineDateIsCentredOnItsNarrowerLine)
{
    PLAxisContext c = plotContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    maker.putDateLabelIntoArrayXp(200, 220, 1, QStringLiteral("Mar.\n2024"));
    maker.putDateLabelIntoArrayXp(200, 20, 0, QStringLiteral("Mar.\n2024"));
    const double narrow = std::min(c.graphFont.widthOfString("Mar."), c.graphFont.widthOfString("2024"));
    const double A = c.graphFont.ascender();
    const double D = -c.graphFont.descender();
    EXPECT_NEAR(num(labels[0], kPositionX), 200 - narrow / 2, 1e-6);
    EXPECT_NEAR(num(labels[0], kPositionY), 220 + 5 + A, 1e-9);
    // Above the axis both lines stand above it.
    EXPECT_NEAR(num(labels[1], kPositionY), 20 - (5 + D) - (A + D + 2), 1e-9);
}

TEST(PLAxisLabelMaker, XStringLabels)
{
    PLAxisContext c = plotContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    maker.putXStringsLabelIntoArrayXp(100, 220, 1, QStringLiteral("alpha"), false);
    maker.putXStringsLabelIntoArrayXp(130, 220, 1, QStringLiteral("beta"), true);
    const double H = platform::AttributedString("beta", c.graphFont).size().height;
    EXPECT_EQ(labels[0].value(kNumLabelType).toLongLong(), 8);
    EXPECT_NEAR(num(labels[1], kPositionY) - num(labels[0], kPositionY), H, 1e-9); // shifted by its height

    // Break points only count with option 1.
    struct Case {
        qint64 opt;
        const char* text;
        bool multiple;
    };
    const Case cases[] = { { 1, "red apple", true }, { 1, "red  ", false }, { 1, "a, b", true },
        { 1, "x-", false }, { 0, "red apple", false }, { 1, "", false } };
    for (const Case& k : cases) {
        c.spX.opt = k.opt;
        EXPECT_EQ(maker.isMultipleLineWithStr(QString::fromUtf8(k.text)), k.multiple)
            << k.text << " " << k.opt;
    }
}

TEST(PLAxisLabelMaker, MeasuringStoresOffsetsAndIsRepeatable)
{
    PLAxisContext c = plotContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    maker.putNormLabelIntoArrayXp(100, 220, 1, 2.5, 0, false);
    maker.putNormLabelIntoArrayXp(60, 100, 1, 7.5, 1, false);
    PLDrawingTextBuffer buffer;
    const platform::Rect r1 = PLAxisLabelMaker::rectIncludingAxisLabels(labels, buffer, false, 0);
    const QList<QVariantMap> first = labels;
    const platform::Rect r2 = PLAxisLabelMaker::rectIncludingAxisLabels(labels, buffer, false, 0);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(first, labels);
    for (const QVariantMap& d : labels) {
        EXPECT_GT(num(d, kLabelSizeWidth), 0.0);
        EXPECT_GT(num(d, kLabelSizeHeight), 0.0);
        EXPECT_TRUE(d.contains(kLabelXOffset) && d.contains(kLabelYOffset));
        // The label's own rectangle lies inside the union, and its baseline point in it.
        const platform::Point base { num(d, kPositionX), num(d, kPositionY) };
        EXPECT_TRUE(r1.containsPoint(base));
    }
    // The X label stands below the anchor, the Y label left of it.
    EXPECT_GT(r1.maxY(), 220.0);
    EXPECT_LT(r1.minX(), 60.0);
    QList<QVariantMap> none;
    EXPECT_EQ(PLAxisLabelMaker::rectIncludingAxisLabels(none, buffer, false, 0), platform::Rect());
}

TEST(PLAxisLabelMaker, DictionariesSurviveTheArchive)
{
    platform::registerDrawingValueCodecs();
    PLAxisContext c = plotContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    maker.putExpLabelIntoArrayXp(100, 220, 1, -3, 0, true);
    maker.putXStringsLabelIntoArrayXp(130, 220, 0, QStringLiteral("x\U0001F600y"), false);
    PLDrawingTextBuffer buffer;
    PLAxisLabelMaker::rectIncludingAxisLabels(labels, buffer, false, 0);

    platform::KeyedArchiver archiver;
    archiver.encodeArray(
        QVariantList(labels.cbegin(), labels.cend()), QStringLiteral("sAxisLabelDicContainer"));
    platform::KeyedUnarchiver reader(archiver.encodedData());
    const QVariantList back = reader.decodeArrayForKey(QStringLiteral("sAxisLabelDicContainer"));
    ASSERT_EQ(back.size(), labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QVariantMap d = back[i].toMap();
        EXPECT_EQ(d.keys(), labels[i].keys());
        EXPECT_EQ(textOf(d), textOf(labels[i]));
        for (const QString& key : { kPositionX, kPositionY, kRLeft90Dx, kRLeft90Dy, kModX, kModY,
                 kLabelXOffset, kLabelYOffset, kLabelSizeWidth, kLabelSizeHeight })
            EXPECT_DOUBLE_EQ(num(d, key), num(labels[i], key)) << key.toStdString();
        EXPECT_EQ(d.value(kNumLabelType).toLongLong(), labels[i].value(kNumLabelType).toLongLong());
    }
}
