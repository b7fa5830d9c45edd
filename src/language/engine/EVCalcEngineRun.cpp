// The evaluation of an engine's converted program: the engine hands its program, header
// lines and fread table to an EVCalcEvaluator for one job and keeps the failing code
// position, so that the failing token can be named.
#include "language/engine/EVCalcEngine.h"

int EVCalcEngine::doCalculateBuffer(EVCalcResults& buffer, qint64& nData, qint64& nParam,
    QList<platform::Range>& nSParamArray, bool& consistencyOfXDate, QList<qint64>* rowArrayForSourceOfData)
{
    EVCalcEvaluator evaluator(evalProgram(), &header_);
    evaluator.setFreadDataArrary(fFreadSourceDataArray_, fFreadRowN_, fFreadColumnN_, fSegBlockArray_);
    evaluator.setFSuspendAlert(fSuspendAlert_);
    const int code = evaluator.doCalculateBuffer(
        buffer, nData, nParam, nSParamArray, consistencyOfXDate, rowArrayForSourceOfData);
    fRevErrorCount_ = evaluator.fRevErrorCount();
    fXCountMax_ = evaluator.fXCountMax();
    fXStart_ = evaluator.fXStart();
    fXStep_ = evaluator.fXStep();
    return code;
}

void EVCalcEngine::refTalkenRevPolish()
{
    if (fRevErrorCount_ >= 0 && fRevErrorCount_ < qint64(fRefTabTalkenRevP_.size()))
        fErrorCount_ = fRefTabTalkenRevP_[std::size_t(fRevErrorCount_)];
}
