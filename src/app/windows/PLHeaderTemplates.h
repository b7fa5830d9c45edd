// The header templates of the worksheet's header pull-down: what each inserts at the
// caret, where the caret ends, and which kind of source it belongs to. Menu items carry a
// template's identity, so localized titles never decide what is inserted or enabled.
#pragma once

#include <QString>

#include <vector>

class PLHeaderTemplates {
public:
    enum Id {
        XDate,
        XDateCustom,
        Dt,
        Scatter,
        Histogram,
        Index,
        ErrorBars,
        Choice,
        End,
        Label,
        LabelL,
        LineType,
        Symbol,
        SymbolType,
        Format,
        YScale,
        Data,
        XStrings,
        External,
        AxisLabel,
        RangeLin,
        RangeLog,
        Comment,
        Count
    };

    // Which slots a template's menu item is enabled for.
    enum class Slots { Any, DataSources, ExpressionSource };

    struct Template {
        Id id;
        QString title; // the menu title; localized for XDateCustom and Comment
        QString first;
        QString second;
        // Characters the caret moves back from the end of the inserted text.
        int caretBack;
        Slots where;
    };

    static const std::vector<Template>& templates();
    static const Template& templateOf(Id id);

    // Inserts the template into `text` at `position` (replacing `length` selected units)
    // and answers where the caret stands afterwards.
    static qsizetype insert(Id id, QString& text, qsizetype position, qsizetype length = 0);

    // Whether the template's menu item is enabled while `slot` is current.
    static bool enabledForSlot(Id id, int slot);
};
