// The one installed graph-attributes panel of the process.
#include "PLGraphAttributesSeam.h"

namespace {
std::shared_ptr<PLGraphAttributesSeam>& installed()
{
    static std::shared_ptr<PLGraphAttributesSeam> panel;
    return panel;
}
} // namespace

PLGraphAttributesSeam* PLGraphAttributesSeam::shared()
{
    return installed().get();
}

std::shared_ptr<PLGraphAttributesSeam> PLGraphAttributesSeam::install(
    std::shared_ptr<PLGraphAttributesSeam> panel)
{
    std::swap(installed(), panel);
    return panel;
}
