// The scale checks before plotting: each faulty text gives its code and the field to
// select; bounds are normalised; text-label and date X data ignore the X texts.
#include "app/worksheet/PLScaleCheck.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

struct Record {
    QMap<QString, QString> texts { { "sXMin", "0" }, { "sXMax", "10" }, { "sXDiv", "5" }, { "sYMin", "0" },
        { "sYMax", "1" }, { "sYDiv", "4" }, { "sY2Min", "1" }, { "sY2Max", "100" }, { "sY2Div", "" } };
    QMap<QString, qint64> types { { "sScaleX", 1 }, { "sScaleY", 1 }, { "sScaleY2", 0 } };

    PLScaleCheckResult check(bool doubleY = false, qint64 xType = 0) const
    {
        return PLScaleCheck::checkAllScale([this](const QString& k) { return texts.value(k); },
            [this](const QString& k) { return types.value(k); }, doubleY, xType);
    }
};

TEST(ScaleCheck, FaultyTextsGiveTheirCodeAndField)
{
    struct Case {
        const char* key;
        const char* text;
        int code;
        std::optional<PLWSField> field;
    };
    const Case cases[] = {
        { "sXMin", "", -137, PLWSField::XMin },
        { "sXMin", "abc", -137, PLWSField::XMin },
        { "sXMax", "1 2", -137, PLWSField::XMax },
        { "sYMin", "inf", -137, PLWSField::YMin },
        { "sYMax", "nan", -137, PLWSField::YMax },
        { "sYMax", "1e999", -133, PLWSField::YMax },
        { "sXMin", "10", -24, std::nullopt },
        { "sYMax", "-1", -24, std::nullopt },
        { "sXDiv", "-5", PLScaleCheck::kDivisionOutOfRange, PLWSField::XDiv },
        { "sYDiv", "1000000000", PLScaleCheck::kDivisionOutOfRange, PLWSField::YDiv },
        { "sY2Min", "0", -25, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = '" << c.text << "'");
        Record r;
        r.texts[c.key] = QString::fromUtf8(c.text);
        const PLScaleCheckResult result = r.check(true);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.field, c.field);
    }
}

TEST(ScaleCheck, ValuesAreNormalisedAndY2OnlyInDoubleY)
{
    Record r;
    r.texts["sXDiv"] = " 7 ";
    r.texts["sYDiv"] = "many"; // not a number: 0, which the check makes 10
    PLScaleCheckResult single = r.check(false);
    ASSERT_EQ(single.code, 0);
    EXPECT_EQ(single.scales.xDiv, 7);
    EXPECT_EQ(single.scales.yDiv, 10);
    EXPECT_EQ(single.scales.yMax, 1.0);
    EXPECT_FALSE(single.scales.scaleY2.has_value());
    EXPECT_FALSE(single.scales.y2Max.has_value());

    const PLScaleCheckResult both = r.check(true);
    ASSERT_EQ(both.code, 0);
    EXPECT_EQ(both.scales.scaleY2, 0);
    EXPECT_EQ(both.scales.y2Min, 1.0);
    EXPECT_EQ(both.scales.y2Max, 100.0);

    // A stored scale type other than 0 reads as linear.
    r.types["sScaleY"] = 7;
    EXPECT_EQ(r.check().scales.scaleY, 1);
}

TEST(ScaleCheck, LogarithmicAxisKeepsItsTypedDivisionCount)
{
    // Only 0 becomes 10; a count out of range is not refused on a logarithmic axis.
    const std::pair<const char*, qint64> cases[]
        = { { "4", 4 }, { " 12", 12 }, { "", 10 }, { "0", 10 }, { "-3", 10 }, { "5000", 10 } };
    for (const auto& [text, div] : cases) {
        Record r;
        r.types["sScaleY"] = 0;
        r.texts["sYMin"] = "1";
        r.texts["sYMax"] = "1000";
        r.texts["sYDiv"] = QString::fromUtf8(text);
        const PLScaleCheckResult result = r.check();
        ASSERT_EQ(result.code, 0) << text;
        EXPECT_EQ(result.scales.yDiv, div) << text;
    }
}

TEST(ScaleCheck, TextLabelAndDateXIgnoreTheXTexts)
{
    for (const qint64 type : { 3, 5 }) {
        Record r;
        r.texts["sXMin"] = "first label";
        r.texts["sXMax"] = "";
        const PLScaleCheckResult result = r.check(false, type);
        ASSERT_EQ(result.code, 0);
        EXPECT_EQ(result.scales.xMin, 0.0);
        EXPECT_EQ(result.scales.xMax, 10.0);
        EXPECT_EQ(result.scales.xDiv, 10);
    }
}

} // namespace
