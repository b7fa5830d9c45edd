// Progress of a long check, auto-scale, plot or file read: the progress window with the
// worksheet's texts, window-modal over the worksheet.
#pragma once

#include "platform/widgets/ProgressWindow.h"

class PLWorkSheetProgress : public platform::ProgressWindow {
public:
    explicit PLWorkSheetProgress(QWidget* parent);
};
