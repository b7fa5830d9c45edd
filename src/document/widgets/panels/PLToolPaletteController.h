// The tool palette: a floating tool window of six tool cells (select, text, line, oval,
// rectangle, diamond in three rows of two) that never takes the keyboard focus from the
// document. A pick is posted for the canvas of the main window; the canvas reports its
// tool back, which selects the cell without posting.
#pragma once

#include <QWidget>

class PLGraphView;
class QAbstractButton;
class QButtonGroup;

namespace platform {
struct Notification;
}

class PLToolPaletteController : public QWidget {
public:
    PLToolPaletteController();
    ~PLToolPaletteController() override;

    static PLToolPaletteController& sharedPLToolPaletteController();

    // The cell of code t is row t / 2, column t % 2.
    static int rowOfTool(qint64 tool) { return int(tool / 2); }
    static int columnOfTool(qint64 tool) { return int(tool % 2); }

    qint64 fSelectedTool() const { return fSelectedTool_; }
    void setFSelectedTool(qint64 tool) { fSelectedTool_ = tool; }

    // The action of the cells: posts a tool other than the present one.
    void selectToolsMatrix();
    void graphToolDidChange(const platform::Notification& note);
    // Closes the panel when no window but the one resigning can become main.
    void mainWindowResigned(const void* resigning);
    // Takes the tool of the window's canvas when the window is a document window.
    void setMainWindow(QWidget* window);
    void setPanelWithParaOfDocument(const PLGraphView& canvas);

    QAbstractButton* cellOfTool(qint64 tool) const;
    // Whether a visible window other than `leaving` can become main; the panels ask when
    // a window resigns, which it does while it closes and is still shown.
    static bool anyOtherWindowCanBecomeMain(const void* leaving);
    QButtonGroup* toolsMatrix() const { return toolsMatrix_; }

private:
    void selectCell(qint64 tool);

    QButtonGroup* toolsMatrix_;
    qint64 fSelectedTool_ = 0;
};
