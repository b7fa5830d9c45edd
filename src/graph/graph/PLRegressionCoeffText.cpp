// The coefficient text of one series of a graph. It reads the graph's series, so it is
// defined beside the graph; the fitting and its text need nothing above a series' numbers.
#include "graph/regression/PLRegressionAnalysis.h"

#include "graph/graph/PLGraphObject.h"
#include "graph/series/PLPBlock.h"

QString PLRegressionAnalysis::coeffStrFromTarget(const PLGraphObject& target, qint64 indexOfPBlock)
{
    const std::shared_ptr<PLPBlock> block = target.pBlockAtIndex(indexOfPBlock);
    if (!block)
        return coeffStrOfKind(0, {});
    return coeffStrOfKind(block->fKindRegress(), block->fRegCoeffArray());
}
