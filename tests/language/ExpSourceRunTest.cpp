// From expression program text to the source's plot data model: tables, curves, segments,
// formats, constants from the store, fread from a data source and from an external file,
// label rows, and failures with their codes, selected ranges and alerts.
#include "TestSupport.h"
#include "language/expsource/PLExpSource.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Progress.h"
#include "platform/runtime/Strings.h"
#include "shared/PLCoreDataSta.h"
#include "shared/PLScopedPrefs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

// A valid data source, checked as the worksheet checks one.
std::shared_ptr<PLDataSource> checkedSource(const QString& text)
{
    auto source = std::make_shared<PLDataSource>(text);
    bool useFread = false;
    const int code = source->textToDoubleUseFread(useFread, true);
    source->setFSyntaxStatus(code == 0 ? 1 : 2);
    return source;
}

class ExpSourceRun : public ::testing::Test {
protected:
    ExpSourceRun()
        : store_(folder_.filePath(QStringLiteral("Ploria")))
    {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, PLErrorSelectionNotification, nullptr, [this](const platform::Notification& note) {
                ++selections_;
                selectionObject_ = note.object;
            });
    }
    ~ExpSourceRun() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    // Runs `text` as the worksheet's syntax check does.
    int run(PLExpSource& source, const QString& text, bool suspendError = false)
    {
        source.setFDataBlockStrWithTerm(text);
        bool useFread = false;
        const int code = source.textToDoubleUseFread(useFread, suspendError);
        useFread_ = useFread;
        return code;
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    QTemporaryDir folder_;
    PLCoreDataSta store_;
    int selections_ = 0;
    const void* selectionObject_ = nullptr;
    bool useFread_ = false;
};

} // namespace

TEST_F(ExpSourceRun, ProgramsGiveTheirTables)
{
    store_.saveNewConstant(QStringLiteral("kk"), QStringLiteral("2.5"), QString());
    struct Case {
        const char* text;
        qint64 curves;
        QList<double> table;
        QList<platform::Range> segments;
        QList<int> formats;
    };
    const QList<Case> cases {
        { "x=<0:4:1>@y=x^2", 1, { 0, 0, 1, 1, 2, 4, 3, 9, 4, 16 }, {}, { 1, 1 } },
        { "x = <0 : 2 : 1> @ y = {x, 2*x, 3*x}", 3, { 0, 0, 0, 0, 1, 1, 2, 3, 2, 2, 4, 6 }, {},
            { 1, 1, 1, 1 } },
        { "%format e,f,d\nx=<0:1:1>@y={x,10}", 2, { 0, 0, 10, 1, 1, 10 }, {}, { 0, 1, 2 } },
        { "x=<0:1:1>@y=[10,20]", 1, { 0, 10, 1, 10, 0, 20, 1, 20 }, { { 0, 2 }, { 2, 2 } }, { 1, 1 } },
        { "! a constant of the store\nx=<0:1:1>@y=kk*2", 1, { 0, 5, 1, 5 }, {}, { 1, 1 } },
        { "c = sum(i, i = 1 : 100) @ x = <0 : 1 : 1> @ y = c", 1, { 0, 5050, 1, 5050 }, {}, { 1, 1 } },
        { "%data\n1 2\n3 4\n%end\nx=<0:1:1>@y=dread(x,1)", 1, { 0, 2, 1, 4 }, {}, { 1, 1 } },
        { "%_debug58\nx=<0:1:1>@y=x", 1, { 0, 0, 1, 1 }, {}, { 1, 1 } },
        // The comparisons written with their own signs compare, rather than reading as 0.
        { "x=<0:1:1>@y=(1≠2)+(2≤2)*10+(1≥2)*100+(3>2)*1000", 1, { 0, 1011, 1, 1011 }, {}, { 1, 1 } },
        { "x=<0:1:1>@y={1≠1, 3≤2, 3≥3}", 3, { 0, 0, 0, 1, 1, 0, 0, 1 }, {}, { 1, 1, 1, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PLExpSource source;
        ASSERT_EQ(run(source, QString::fromUtf8(c.text)), 0);
        EXPECT_EQ(source.fNPlotData(), c.curves);
        EXPECT_EQ(source.fTBlockCount(), c.table.size() / (c.curves + 1));
        EXPECT_EQ(source.fTBlockDataArray(), c.table);
        EXPECT_EQ(source.fSegmentBlockArray(), c.segments);
        EXPECT_EQ(source.fFmtHeaderContainer(), c.formats);
        EXPECT_EQ(source.fXDataType(), 0);
        EXPECT_FALSE(useFread_);
        // One row of settings per curve; a program's curves default to lines only.
        ASSERT_EQ(source.fHeaderContainer().size(), c.curves);
        EXPECT_EQ(source.fHeaderContainerElementAtRow(0, sSymbolLineIndex), QVariant(qint64(2)));
        EXPECT_EQ(source.fHeaderContainerElementAtRow(0, sErrorBarIndex), QVariant(qint64(-1)));
    }
    EXPECT_TRUE(alerts_->shown().empty());
    EXPECT_EQ(selections_, 0);
}

TEST_F(ExpSourceRun, HeaderLinesReachTheModel)
{
    PLExpSource source;
    ASSERT_EQ(run(source,
                  QStringLiteral("%label \"a\" \"b\" \"c\"\n%rangelin x (0:10:5)\n%axislabel title \"T\"\n"
                                 "x=<0:1:1>@y=[1,2,3]")),
        0);
    // One curve of three segments: the three labels name the segments.
    ASSERT_EQ(source.fHeaderContainer().size(), 1);
    EXPECT_EQ(source.fHeaderContainerElementAtRow(0, sDataLabelIndex).toString(), QStringLiteral("a"));
    EXPECT_EQ(source.fHeaderContainerElementAtRow(0, PLDataSource::segmentKey(sDataLabelIndex, 1)).toString(),
        QStringLiteral("b"));
    EXPECT_EQ(source.fHeaderContainerElementAtRow(0, PLDataSource::segmentKey(sDataLabelIndex, 2)).toString(),
        QStringLiteral("c"));
    EXPECT_FALSE(source.fRangeDictionary().isEmpty());
    EXPECT_FALSE(source.fAxisLabelDictionary().isEmpty());

    // A later run starts from an empty model.
    ASSERT_EQ(run(source, QStringLiteral("x=<0:1:1>@y={1,2}")), 0);
    ASSERT_EQ(source.fHeaderContainer().size(), 2);
    EXPECT_EQ(source.fHeaderContainerElementAtRow(0, sDataLabelIndex).toString(), QStringLiteral("Y0"));
    EXPECT_TRUE(source.fRangeDictionary().isEmpty());
}

TEST_F(ExpSourceRun, EachHeaderKeywordReachesItsCheck)
{
    struct Case {
        const char* header;
        QString key;
        QVariant row0;
        QVariant row1;
    };
    const QList<Case> cases {
        { "%symboltype 3 4", sSymbolTypeIndex, qint64(3), qint64(4) },
        { "%linetype 1 2", sLineTypeIndex, qint64(1), qint64(2) },
        { "%yscale 1 2", sYScaleIndex, qint64(0), qint64(1) },
        { "%label p q", sDataLabelIndex, QStringLiteral("p"), QStringLiteral("q") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        PLExpSource source;
        ASSERT_EQ(run(source, QString::fromUtf8(c.header) + QStringLiteral("\nx=<0:1:1>@y={x,2*x}")), 0);
        EXPECT_EQ(source.fHeaderContainerElementAtRow(0, c.key), c.row0);
        EXPECT_EQ(source.fHeaderContainerElementAtRow(1, c.key), c.row1);
    }
    // The two range keywords differ only in the scale type they record.
    for (const auto& [header, type] :
        { std::pair { "%rangelin x (0:10:5)", 1 }, std::pair { "%rangelog x (1:100)", 0 } }) {
        SCOPED_TRACE(header);
        PLExpSource source;
        ASSERT_EQ(run(source, QString::fromUtf8(header) + QStringLiteral("\nx=<1:2:1>@y=x")), 0);
        EXPECT_EQ(source.fRangeDictionary().value(QStringLiteral("sRangeScaleXType")).toLongLong(), type);
    }
}

TEST_F(ExpSourceRun, FreadFromTheTargetSource)
{
    auto target = checkedSource(QStringLiteral("1 10\n2 20\n3 30"));
    ASSERT_EQ(target->fSyntaxStatus(), 1);
    PLExpSource source;
    source.setFFreadTarget(target);
    source.setFUseExternal(true);
    source.setFExternalPath(QStringLiteral("old.txt"));
    ASSERT_EQ(run(source, QStringLiteral("x=fread(0)@y=fread(1)*2")), 0);
    EXPECT_TRUE(useFread_);
    EXPECT_EQ(source.fTBlockDataArray(), (QList<double> { 1, 20, 2, 40, 3, 60 }));
    EXPECT_EQ(source.fFreadTarget(), target);
    EXPECT_FALSE(source.fUseExternal());
    EXPECT_TRUE(source.fExternalPath().isNull());

    // A target that is not valid gives no table to read.
    target->setFSyntaxStatus(3);
    EXPECT_EQ(run(source, QStringLiteral("y=fread(1)")), -11);
    EXPECT_EQ(source.fFreadTarget(), target);
    target->setFSyntaxStatus(1);

    // A program without fread lets the target go.
    ASSERT_EQ(run(source, QStringLiteral("y=1")), 0);
    EXPECT_FALSE(useFread_);
    EXPECT_EQ(source.fFreadTarget(), nullptr);
}

TEST_F(ExpSourceRun, DatesOfTheTargetStayDates)
{
    auto target = checkedSource(QStringLiteral("XDATE YEAR\n2001/1/1 1\n2002/1/1 2"));
    ASSERT_EQ(target->fSyntaxStatus(), 1);
    ASSERT_EQ(target->fXDataType(), 5);
    PLExpSource source;
    source.setFFreadTarget(target);
    ASSERT_EQ(run(source, QStringLiteral("x=fread(0)@y=fread(1)")), 0);
    EXPECT_EQ(source.fXDataType(), 5);
    // X no longer read from the target's first column: plain numbers.
    ASSERT_EQ(run(source, QStringLiteral("y=fread(1)")), 0);
    EXPECT_EQ(source.fXDataType(), 0);
}

TEST_F(ExpSourceRun, LabelsFromTheTarget)
{
    auto target = checkedSource(QStringLiteral("XSTRINGS\na 1\nb 2\nc 3"));
    ASSERT_EQ(target->fXDataType(), 3);
    PLExpSource source;
    source.setFFreadTarget(target);
    // Rows read the target's rows 2 and 0 in column 0; the last reads column 1 only.
    ASSERT_EQ(run(source, QStringLiteral("%xstrings m\nx=<0:2:1>@y=fread2((2-2*x)*(x<2),(x>1))")), 0);
    EXPECT_EQ(source.fXDataType(), 3);
    EXPECT_EQ(source.fXStrLabelOption(), 1);
    EXPECT_EQ(source.fTextDataArray(), (QStringList { "c", "a", "??" }));
    EXPECT_EQ(source.fTBlockDataArray(), (QList<double> { 0, 2, 1, 0, 2, 1 }));
}

TEST_F(ExpSourceRun, ExternalFile)
{
    const QString path = folder_.filePath(QStringLiteral("fread data.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("skipped line\n1 10\n2 20\n#break\n3 30\n");
    file.close();

    PLExpSource source;
    source.setFFreadTarget(checkedSource(QStringLiteral("5 6")));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(run(source, QStringLiteral("%external \"%1\" 1\nx=fread(0)@y=2*fread(1)").arg(path)), 0);
    EXPECT_EQ(source.fTBlockDataArray(), (QList<double> { 1, 20, 2, 40, 3, 60 }));
    EXPECT_TRUE(source.fUseExternal());
    EXPECT_EQ(source.fExternalPath(), path);
    EXPECT_GE(source.fFreadSyncronizedDate(), before);
    EXPECT_EQ(source.fFreadTarget(), nullptr);

    // With x-strings the file's first column gives the labels, and X counts the rows
    // (within each serial pass; the file's own segments do not count).
    ASSERT_EQ(
        run(source, QStringLiteral("%external \"%1\" 1\n%xstrings\nx=fread(0)@y=fread(1)").arg(path)), 0);
    EXPECT_EQ(source.fXDataType(), 3);
    EXPECT_EQ(source.fTextDataArray(), (QStringList { "1", "2", "3" }));
    EXPECT_EQ(source.fTBlockDataArray(), (QList<double> { 0, 10, 1, 20, 2, 30 }));
    EXPECT_TRUE(alerts_->shown().empty());

    // A file that cannot be read is told at once and selects nothing.
    const QString missing = QStringLiteral("%external \"%1\"\ny=fread(1)").arg(folder_.filePath("none.txt"));
    EXPECT_EQ(run(source, missing), -1);
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].title, errorText("errOnAddDataFile_01"));
    EXPECT_EQ(selections_, 0);

    // Unattended (an import), no file named by the document is read, and nothing shows.
    alerts_->clear();
    EXPECT_EQ(run(source, QStringLiteral("%external \"%1\" 1\ny=fread(1)").arg(path), true), -1);
    EXPECT_TRUE(alerts_->shown().empty());
    EXPECT_EQ(source.fTBlockCount(), 0);
}

TEST_F(ExpSourceRun, FailuresSelectTheirTextAndShowTheirAlert)
{
    store_.saveNewConstant(QStringLiteral("kk"), QStringLiteral("2.5"), QString());
    struct Case {
        const char* text;
        int code;
        platform::Range range;
        const char* title;
        const char* message; // null: only the title is compared
    };
    const QList<Case> cases {
        // header lines
        { "% x=1\ny=x", -48, { 0, 1 }, "errExpHeaderOnCalc_01", "errExpHeaderOnCalc_0108" },
        { "%Format e\ny=1", -48, { 0, 7 }, "errExpHeaderOnCalc_01", "errExpHeaderOnCalc_0108" },
        { "%_debug59 \ny=1", -48, { 0, 9 }, "errExpHeaderOnCalc_01", "errExpHeaderOnCalc_0108" },
        { "%_debug59", -48, { 0, 9 }, "errExpHeaderOnCalc_01", "errExpHeaderOnCalc_0108" },
        { "%format\ny=1", -47, { 7, 1 }, "errExpHeaderOnCalc_01", "errExpHeaderOnCalc_0107" },
        { "y=1\n%label\n", -127, { 10, 1 }, "errExpHeaderOnCalc_01", "errExpHeaderOnCalc_0107" },
        { "%data x\n1\n%end\ny=1", -43, { 6, 1 }, "errExpHeaderOnCalc_01", "errExpHeaderOnCalc_0103" },
        // tokens and conversion
        { "y=.5", -4, { 2, 1 }, "errUndefOnCalc_01", "errUndefOnCalc_0106" },
        { "y=1e999", -19, { 2, 5 }, "errUndefOnCalc_01", "errUndefOnCalc_0110" },
        // A fault at the end of the program selects its last character.
        { "a=1", -3, { 2, 1 }, "errUndefOnCalc_01", "errUndefOnCalc_0103" },
        { "y=sin(x", -3, { 6, 1 }, "errUndefOnCalc_01", "errUndefOnCalc_0103" },
        { "y=sin(x \n\n", -3, { 6, 1 }, "errUndefOnCalc_01", "errUndefOnCalc_0103" },
        { "kk=3@y=kk", -71, { 0, 2 }, "errUndefOnCalc_01", "errUndefOnCalc_0111" },
        { "y={1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17}", -7, { 41, 1 }, "errLimitOverOnCalc_01", nullptr },
        // evaluation
        { "y=x", -6, { 2, 1 }, "errUndefOnCalc_01", "errUndefOnCalc_0102" },
        { "x=<1:1:0.1>@y=x", -8, { 3, 7 }, "errUndefOnCalc_01", "errUndefOnCalc_0104" },
        { "y=sum(i,i=1:40000)", -18, { 2, 3 }, "errLimitOverOnCalc_01", nullptr },
        { "y=sum(i,i=5:1)", -20, { 2, 3 }, "errUndefOnCalc_01", "errUndefOnCalc_0109" },
        { "y=1/0", 33, { 3, 1 }, "errOnFunction_01", nullptr },
        { "y=exp(1000)", 34, { 2, 3 }, "errOnFunction_01", nullptr },
        { "y=fread(1)", -11, { 2, 5 }, "errOnFread_01", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        alerts_->clear();
        selections_ = 0;
        PLExpSource source;
        EXPECT_EQ(run(source, QString::fromUtf8(c.text)), c.code);
        EXPECT_EQ(source.fErrRange(), c.range);
        EXPECT_EQ(selections_, 1);
        EXPECT_EQ(selectionObject_, &source);
        ASSERT_EQ(alerts_->shown().size(), 1u);
        EXPECT_EQ(alerts_->shown()[0].title, errorText(c.title));
        if (c.message) {
            EXPECT_EQ(alerts_->shown()[0].text, errorText(c.message));
        }
        // A failed run leaves no table behind.
        EXPECT_EQ(source.fNPlotData(), 0);
        EXPECT_EQ(source.fTBlockCount(), 0);
        EXPECT_TRUE(source.fTBlockDataArray().isEmpty());
        EXPECT_TRUE(source.fFmtHeaderContainer().isEmpty());

        // Suppressed, the code alone tells the failure.
        alerts_->clear();
        selections_ = 0;
        EXPECT_EQ(run(source, QString::fromUtf8(c.text), true), c.code);
        EXPECT_TRUE(alerts_->shown().empty());
        EXPECT_EQ(selections_, 0);
    }
}

TEST_F(ExpSourceRun, TheFreadFlagIsWrittenOnlyOnceTheTokensAreKnown)
{
    struct Case {
        const char* text;
        bool flag;
    };
    const QList<Case> cases {
        { "% x\ny=fread(1)", true }, // header error: the caller's value stays
        { "y=fread(1)@y=.5", true }, // tokenizer error: likewise
        { "y=1@z", false }, // conversion error: the tokens said no fread
        { "y=fread2(0,1)", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PLExpSource source;
        source.setFDataBlockStrWithTerm(QString::fromUtf8(c.text));
        bool useFread = true;
        EXPECT_NE(source.textToDoubleUseFread(useFread, true), 0);
        EXPECT_EQ(useFread, c.flag);
    }
}

TEST_F(ExpSourceRun, ConstantsBeyondTheEnginesRoomAreLeftOut)
{
    // Names sort in plain UTF-16 order, so "c00" to "c31" come before "z".
    for (int i = 0; i < 32; ++i)
        store_.saveNewConstant(
            QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("1"), QString());
    store_.saveNewConstant(QStringLiteral("z"), QStringLiteral("2"), QString());
    PLExpSource source;
    ASSERT_EQ(run(source, QStringLiteral("x=<0:1:1>@y=c31")), 0);
    EXPECT_EQ(source.fTBlockDataArray(), (QList<double> { 0, 1, 1, 1 }));
    // The 33rd constant is unknown to the program: an ordinary variable never assigned.
    EXPECT_NE(run(source, QStringLiteral("x=<0:1:1>@y=z"), true), 0);
}

TEST_F(ExpSourceRun, LongRunsReportProgressAndStopWhenCancelled)
{
    // A short program within the language's limits that runs for half a minute.
    QFile file(QStringLiteral(PLORIA_TEST_FIXTURES "/exp-sum-over-full-xrange.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    struct Monitor : platform::ProgressMonitor {
        QList<double> fractions;
        bool progress(double fraction) override
        {
            fractions << fraction;
            return fractions.size() < 3;
        }
    } monitor;
    platform::ProgressScope scope(&monitor);
    PLExpSource source;
    EXPECT_EQ(run(source, text), platform::code::Cancelled);
    EXPECT_EQ(monitor.fractions.size(), 3);
    EXPECT_TRUE(std::is_sorted(monitor.fractions.begin(), monitor.fractions.end()));
    EXPECT_TRUE(alerts_->shown().empty()) << "a cancelled run is not a fault of the text";
    EXPECT_EQ(selections_, 0);
}
