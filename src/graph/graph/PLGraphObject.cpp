// The per-axis record selection and the operations on the graph's list of series (lookups,
// matching against sources, sub-graph count).
#include "graph/graph/PLGraphObject.h"

#include "graph/render/PLDrawingTextBuffer.h"

PLGraphObject::~PLGraphObject() = default;

scaleParameters& PLGraphObject::scaleParametersOfAxis(qint64 axis)
{
    return axis == PLAxis::kX ? fSpX_ : axis == PLAxis::kY ? fSpY_ : fSpY2_;
}

const scaleParameters& PLGraphObject::scaleParametersOfAxis(qint64 axis) const
{
    return axis == PLAxis::kX ? fSpX_ : axis == PLAxis::kY ? fSpY_ : fSpY2_;
}

void PLGraphObject::setPBlocks(PLPBlockList list)
{
    std::erase(list, nullptr);
    fPBlocks_ = std::move(list);
}

void PLGraphObject::appendPBlock(std::shared_ptr<PLPBlock> block)
{
    if (block)
        fPBlocks_.push_back(std::move(block));
}

std::shared_ptr<PLPBlock> PLGraphObject::pBlockAtIndex(qint64 index) const
{
    if (index < 0 || index >= numOfPBlocks())
        return nullptr;
    return fPBlocks_[size_t(index)];
}

void PLGraphObject::setAllSymbolSizesToSize(qint64 size)
{
    for (const auto& block : fPBlocks_)
        if (block->fSymbolSize() != size)
            block->setFSymbolSize(size);
}

bool PLGraphObject::sameSizesInAllPBlocksWithSize(qint64& size) const
{
    size = fPBlocks_.empty() ? 0 : fPBlocks_.front()->fSymbolSize();
    for (const auto& block : fPBlocks_)
        if (block->fSymbolSize() != size)
            return false;
    return true;
}

std::shared_ptr<PLPBlock> PLGraphObject::obtainPBlockWithIdentification(
    const QString& identification, qint64 atIndex) const
{
    qint64 seen = 0;
    for (const auto& block : fPBlocks_) {
        if (block->fIdentification() != identification)
            continue;
        if (seen == atIndex)
            return block;
        ++seen;
    }
    return nullptr;
}

std::shared_ptr<PLPBlock> PLGraphObject::obtainPBlockWithIdentificationCurveNo(
    const QString& identification, qint64 curveNo) const
{
    for (const auto& block : fPBlocks_)
        if (block->fIdentification() == identification && block->fCurveNo() == curveNo)
            return block;
    return nullptr;
}

bool PLGraphObject::inculudeDataWithIdentification(
    const QString& identification, qint64 count, qint64 dType) const
{
    if (count < 1)
        return false;
    const bool dateLabels = PLLabelType::isDate(fSpX_.numLType);
    const auto isDateKind
        = [](qint64 k) { return k == PLDataKind::kDatesInYears || k == PLDataKind::kDatesInOtherUnits; };
    qint64 matching = 0;
    for (const auto& block : fPBlocks_) {
        if (block->fIdentification() != identification)
            continue;
        const qint64 k = block->fDistinction();
        const bool compatible = k == dType || (isDateKind(k) && isDateKind(dType))
            || (dateLabels && k == PLDataKind::kNumeric && dType == PLDataKind::kDatesInYears);
        if (compatible)
            ++matching;
    }
    return matching == count;
}

qint64 PLGraphObject::countOfMultipleGraphs() const
{
    if (fMultiGraphMode_ < 1)
        return 1;
    if (fMultiGraphMode_ == PLMultiGraphMode::kOneSeriesPerGraph)
        return numOfPBlocks();
    qint64 runs = 0;
    const PLPBlock* previous = nullptr;
    for (const auto& block : fPBlocks_) {
        if (!previous || previous->fFileNo() != block->fFileNo()
            || previous->fSubsidiaryNo() != block->fSubsidiaryNo())
            ++runs;
        previous = block.get();
    }
    return runs;
}

void PLGraphObject::calcXMin(double& xMin, double& xMax) const
{
    bool seeded = false;
    xMin = 0.0;
    xMax = 0.0;
    for (const auto& block : fPBlocks_) {
        for (const platform::Point& p : block->fXyDataArray()) {
            if (!seeded) {
                xMin = xMax = p.x;
                seeded = true;
            } else if (p.x < xMin) {
                xMin = p.x;
            } else if (p.x > xMax) {
                xMax = p.x;
            }
        }
    }
}
