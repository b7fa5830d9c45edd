// The expression source of a document (its fourth slot): a source whose text is a program
// of formulas, whose table the expression engine computes over the program's x range.
#pragma once

#include "language/engine/EVCalcResults.h"
#include "language/datasource/PLDataSource.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

class EVCalcEngine;

class PLExpSource : public PLDataSource {
public:
    PLExpSource();
    explicit PLExpSource(const QString& dataString);
    // Decodes an archived expression source. Outside input: the format list is fitted to
    // the table's columns and its codes to the known ones.
    explicit PLExpSource(platform::KeyedUnarchiver& coder);

    QString className() const override { return QStringLiteral("PLExpSource"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    // Makes the keyed unarchiver decode "PLExpSource" objects; called at start-up.
    static void registerArchiveDecoder();

    // --- fields -----------------------------------------------------------------------
    // The data source (slots 0 to 2) whose table fread and fread2 read. Not owned: the
    // document owns its sources, and a target that is gone reads as none.
    std::shared_ptr<PLDataSource> fFreadTarget() const { return fFreadTarget_.lock(); }
    void setFFreadTarget(const std::shared_ptr<PLDataSource>& target) { fFreadTarget_ = target; }
    // The last run read its fread data from the file of its "%external" line.
    bool fUseExternal() const { return fUseExternal_; }
    void setFUseExternal(bool value) { fUseExternal_ = value; }
    // The path of that file, and when it was read; null otherwise.
    const QString& fExternalPath() const { return fExternalPath_; }
    void setFExternalPath(const QString& value) { fExternalPath_ = value; }
    const QDateTime& fFreadSyncronizedDate() const { return fFreadSyncronizedDate_; }
    void setFFreadSyncronizedDate(const QDateTime& value) { fFreadSyncronizedDate_ = value; }
    // One output-format code per table column, X first (0 exponential, 1 fixed, 2 whole
    // number, 3 grouped, 4 text); fNPlotData() + 1 codes after a successful run.
    const QList<int>& fFmtHeaderContainer() const { return fFmtHeaderContainer_; }
    void setFFmtHeaderContainer(QList<int> value) { fFmtHeaderContainer_ = std::move(value); }

    // A target is set and its last check was valid.
    bool targetReady() const;

    // Runs the program (PLExpSourceRun.cpp): header lines, named constants, tokens, fread
    // data, conversion and evaluation, then the table. `useFread` is written once the
    // tokens are known. Unless `suspendError`, a failure selects its text in the
    // worksheet and shows its family's alert. 0, a negative code, 33 or 34; -1 when the
    // "%external" file cannot be read, and also when a run with `suspendError` (an
    // unattended import) names one: a file the user did not choose is never read then.
    int textToDoubleUseFread(bool& useFread, bool suspendError) override;
    // Reads every "%" line through the source's and the engine's checks; 0 or the first
    // error's code with fErrRange set.
    int checkExpHeaderCalcEngine(EVCalcEngine& engine, bool& useXStrings, qint64& xStrLabelOption);
    void presetFHeaderContainerFromCalcEngine(
        const EVCalcEngine& engine, qint64 pParamCount, qint64 sParamCount);

    void clearDSContents() override;
    void resetFHeaderContainer() override;

    // Selects `byteCount` UTF-16 units from `start` in the worksheet's text.
    void noteErrorToWorkSheetStart(qint64 start, qint64 byteCount);

    // The row's position within its segment: the row itself when there are no segments,
    // else its distance from the start of the last segment that reaches it (0 for none).
    static qint64 orderInSegmentForRowIndex(qint64 row, const QList<platform::Range>& segArray);

    // Fills the table from the evaluation's results: `results` holds nData rows of nParam
    // + 1 values, X first, numbers and the cells that are texts; `rowArray` (for labels read
    // through fread) the fread-table row behind each result row. `fromExternal` says whether
    // the fread data came from an "%external" file. The results' numbers are taken over.
    void setTableFromResults(EVCalcResults&& results, qint64 nData, qint64 nParam,
        const QList<platform::Range>& segments, bool useFread, bool useXStrings, qint64 xStrLabelOption,
        bool fromExternal, bool consistencyOfXDate, const QList<qint64>& rowArray);
    // After a successful run: one row per curve with the defaults the header left open,
    // segment entries for a single curve of several segments, and the format codes.
    void completeHeaderContainer(qint64 pParamCount, qint64 sParamCount, const QList<int>& formatCodes);

private:
    enum class Stage { Header, Tokens, Evaluation };
    // Selects the failing text and shows the alert of the code's family.
    void reportError(EVCalcEngine& engine, int code, Stage stage);

    std::weak_ptr<PLDataSource> fFreadTarget_;
    bool fUseExternal_ = false;
    QString fExternalPath_;
    QDateTime fFreadSyncronizedDate_;
    QList<int> fFmtHeaderContainer_;
};
