// The graph-attributes panel as the canvas opens it: a pane to show, its contents preset
// when it was loaded before, and a modal run (through the platform's modal seam) that
// orders the panel out when it ends. The panel installs itself here, so the canvas needs
// no header of it and tests install a recorder.
#pragma once

#include <memory>

class PLGraphAttributesSeam {
public:
    virtual ~PLGraphAttributesSeam() = default;

    // 0 the axis pane, 1 the symbol and line pane.
    virtual void selectPane(int pane) = 0;
    virtual bool hasLoaded() const = 0;
    virtual void presetGraphAttributes() = 0;
    // Runs the panel modally; when the run ends the panel is ordered out.
    virtual void runModalAndOrderOut() = 0;

    // The installed panel; none until the application installs one.
    static PLGraphAttributesSeam* shared();
    // Installs `panel` (none removes it) and answers the one it replaces.
    static std::shared_ptr<PLGraphAttributesSeam> install(std::shared_ptr<PLGraphAttributesSeam> panel);
};
