// One object of each tool, for the life of the program: tools keep no state of their own,
// since a gesture in progress belongs to the view it runs on.
#include "document/widgets/tools/PLCanvasTool.h"

#include "document/editing/PLToolKind.h"
#include "document/widgets/tools/PLCreationTool.h"
#include "document/widgets/tools/PLSelectTool.h"
#include "document/widgets/tools/PLTextTool.h"

PLCanvasTool* PLCanvasTool::toolOfKind(qint64 kind)
{
    static PLSelectTool select;
    static PLTextTool text;
    static PLCreationTool line(PLToolKind::kLine);
    static PLCreationTool oval(PLToolKind::kOval);
    static PLCreationTool rectangle(PLToolKind::kRectangle);
    static PLCreationTool diamond(PLToolKind::kDiamond);
    switch (kind) {
    case PLToolKind::kSelect:
        return &select;
    case PLToolKind::kText:
        return &text;
    case PLToolKind::kLine:
        return &line;
    case PLToolKind::kOval:
        return &oval;
    case PLToolKind::kRectangle:
        return &rectangle;
    case PLToolKind::kDiamond:
        return &diamond;
    default:
        return nullptr;
    }
}
