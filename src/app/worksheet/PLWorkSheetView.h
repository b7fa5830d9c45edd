// What the worksheet's logic asks of its window: showing texts, marks and control states,
// reading the editor, and running the open and save panels. The window implements it
// with widgets; tests implement it with plain values.
#pragma once

#include "app/worksheet/PLWorkSheetControlState.h"
#include "app/worksheet/PLWorkSheetFields.h"
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/Range.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class ProgressMonitor;
}

enum class PLMarkColor { White, Blue, Red };

class PLWorkSheetView {
public:
    virtual ~PLWorkSheetView() = default;

    virtual void setFieldText(PLWSField field, const QString& text) = 0;
    virtual void selectFieldText(PLWSField field) = 0;
    // 0 logarithmic, 1 linear.
    virtual void showScaleType(int axis, qint64 type) = 0;
    virtual void showGraphSize(qint64 index) = 0;
    virtual void showTargetName(const QString& name) = 0;
    virtual void showMark(int slot, const QString& text, PLMarkColor color) = 0;
    virtual void showDataName(int slot, const QString& name, bool greyed) = 0;
    virtual void showDateFormat(const QString& text) = 0;
    virtual void showCurrentSlot(int slot) = 0;
    // 0 none, 1 to 3 data slots 0 to 2, 4 an external file.
    virtual void showFreadItem(int item) = 0;
    virtual void applyControls(const PLWorkSheetControls& controls) = 0;

    // The editor of the current slot; positions in UTF-16 units.
    virtual QString editorText() const = 0;
    // Its length, known without making the text (a long one takes a while to make).
    virtual qsizetype editorLength() const = 0;
    // Shows the first `length` characters of `text`; the editor may keep `text` shared while
    // it takes in a long one, so a source's text is shown without a copy of it.
    virtual void setEditorText(const QString& text, qsizetype length) = 0;
    // Shows a source's text without its end mark; nothing for no source.
    void showSourceText(const PLDataSource* source)
    {
        if (source)
            setEditorText(source->fDataBlockStr(), source->fDataBlockViewWithoutTerm().size());
        else
            setEditorText(QString(), 0);
    }
    virtual void selectEditorRange(platform::Range range) = 0;
    // The editor's text as RTF, for saving a slot in that kind.
    virtual QByteArray editorRtf() const = 0;

    // The open panel with several files allowed and the given extensions; nullopt unless OK.
    virtual std::optional<QStringList> runOpenPanel(const QStringList& extensions) = 0;
    // The save panel proposing a name (with its extension) in a folder ("" none); the
    // chosen path, or nullopt unless OK.
    virtual std::optional<QString> runSavePanel(
        const QString& proposedName, const QString& folder, const QString& extension)
        = 0;

    // Shows progress of a long check, auto-scale or plot, with a Cancel button.
    virtual platform::ProgressMonitor* progressMonitor() = 0;

    virtual void closeKeypadDrawer() = 0;
    virtual void closeWindow() = 0;
};
