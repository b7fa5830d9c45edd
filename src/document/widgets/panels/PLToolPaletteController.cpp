// The tool palette.
#include "document/widgets/panels/PLToolPaletteController.h"

#include "document/panels/PLPanelNotifications.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "document/widgets/PLWindowFrame.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/widgets/FloatingPanel.h"
#include "platform/widgets/MainWindowTracker.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

// The picture of a tool cell, drawn here so it scales with the cell.
QIcon toolIcon(qint64 tool)
{
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (tool) {
    case 0: {
        QPainterPath arrow;
        arrow.moveTo(8, 4);
        arrow.lineTo(8, 19);
        arrow.lineTo(12, 15);
        arrow.lineTo(15, 21);
        arrow.lineTo(17, 20);
        arrow.lineTo(14, 14);
        arrow.lineTo(19, 14);
        arrow.closeSubpath();
        p.setBrush(Qt::black);
        p.drawPath(arrow);
        break;
    }
    case 1: {
        QFont font = p.font();
        font.setPixelSize(16);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 2:
        p.drawLine(QPointF(5, 19), QPointF(19, 5));
        break;
    case 3:
        p.drawEllipse(QRectF(4, 7, 16, 11));
        break;
    case 4:
        p.drawRect(QRectF(4, 6, 16, 12));
        break;
    default: {
        const QPointF diamond[] = { { 12, 4 }, { 20, 12 }, { 12, 20 }, { 4, 12 } };
        p.drawPolygon(diamond, 4);
        break;
    }
    }
    return QIcon(pixmap);
}

const char* const kToolNames[] = { "Select", "Text", "Line", "Oval", "Rectangle", "Diamond" };

} // namespace

PLToolPaletteController::PLToolPaletteController()
    : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
    , toolsMatrix_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("PLToolPaletteFrame"));
    setWindowTitle(QStringLiteral("Tools"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    for (qint64 tool = 0; tool < 6; ++tool) {
        auto* cell = new QToolButton(this);
        cell->setCheckable(true);
        // A click on a tool leaves the keyboard focus on the canvas.
        cell->setFocusPolicy(Qt::NoFocus);
        cell->setIcon(toolIcon(tool));
        cell->setIconSize(QSize(24, 24));
        cell->setToolTip(QString::fromLatin1(kToolNames[tool]));
        toolsMatrix_->addButton(cell, int(tool));
        grid->addWidget(cell, rowOfTool(tool), columnOfTool(tool));
    }
    toolsMatrix_->setExclusive(true);
    selectCell(0);
    connect(toolsMatrix_, &QButtonGroup::idClicked, this, [this] { selectToolsMatrix(); });

    platform::MainWindowTracker::shared().registerWindow(this, false);
    platform::keepAboveDocuments(this);
    PLWindowFrame::autosave(this, QStringLiteral("PLToolPaletteFrame"));
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::WindowDidResignMainNotification, nullptr,
        [this](const platform::Notification& note) { mainWindowResigned(note.object); });
    // A closing window that never was main resigns nothing; the panels look all the same.
    center.addObserver(this, platform::WindowWillCloseNotification, nullptr,
        [this](const platform::Notification& note) { mainWindowResigned(note.object); });
    center.addObserver(this, PLGraphToolChangedToolPaletteNotification, nullptr,
        [this](const platform::Notification& note) { graphToolDidChange(note); });
    setMainWindow(platform::MainWindowTracker::shared().mainWindow());
}

PLToolPaletteController::~PLToolPaletteController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

PLToolPaletteController& PLToolPaletteController::sharedPLToolPaletteController()
{
    // Kept for the whole run; reachable, so never reported as lost.
    static PLToolPaletteController* shared = new PLToolPaletteController;
    return *shared;
}

QAbstractButton* PLToolPaletteController::cellOfTool(qint64 tool) const
{
    return toolsMatrix_->button(int(tool));
}

void PLToolPaletteController::selectCell(qint64 tool)
{
    if (QAbstractButton* cell = cellOfTool(tool))
        cell->setChecked(true);
}

void PLToolPaletteController::selectToolsMatrix()
{
    const qint64 t = toolsMatrix_->checkedId();
    if (t < 0 || t == fSelectedTool_)
        return;
    fSelectedTool_ = t;
    platform::NotificationCenter::defaultCenter().postNotification(
        PLToolPaletteToolDidChangeNotification, this);
}

void PLToolPaletteController::graphToolDidChange(const platform::Notification& note)
{
    if (!isVisible())
        show();
    const auto tool = note.userInfo.find(PLPanelKey::sSelectedTool);
    if (tool == note.userInfo.end())
        return;
    fSelectedTool_ = tool->toLongLong();
    selectCell(fSelectedTool_);
}

void PLToolPaletteController::mainWindowResigned(const void* resigning)
{
    if (!PLToolPaletteController::anyOtherWindowCanBecomeMain(resigning))
        close();
}

bool PLToolPaletteController::anyOtherWindowCanBecomeMain(const void* leaving)
{
    const platform::MainWindowTracker& tracker = platform::MainWindowTracker::shared();
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&](const QWidget* window) {
        return window != leaving && window->isVisible() && tracker.canBecomeMain(window);
    });
}

void PLToolPaletteController::setMainWindow(QWidget* window)
{
    if (const PLDocumentWindow* documentWindow = PLDocumentWindow::windowOf(window))
        setPanelWithParaOfDocument(documentWindow->graphView());
}

void PLToolPaletteController::setPanelWithParaOfDocument(const PLGraphView& canvas)
{
    fSelectedTool_ = canvas.editor().fKindOfTool();
    selectCell(fSelectedTool_);
}
