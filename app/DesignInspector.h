#pragma once
#include <QString>

class QObject;
class TDataSet;
class TInspectorItem;
class TLabelDesign;
class TPropertyInspector;

// The Standard layout's inspector: one group of rows per label field of the current template
// and one for the middle field when the template's middle strip is wide enough. Each row edits
// one property path of the layout, so a change goes straight into it and on to its print jobs.
//
// Rebuilds every row of Inspector for Count fields (at most five) of LabelDesign; the middle
// group shows when LMiddle of Templates' current record, rounded halves to even, is at least 5.
// The inspector is shown again and reattached to its object also when the build fails (for
// example on a closed Templates), and the error then reaches the caller.
void BuildDesignInspector(TPropertyInspector* Inspector, int Count, TLabelDesign* LabelDesign, TDataSet* Templates);

// The item builders: each adds its row as the last child of parent (at the top without one)
// and sets its property path after adding it.
TInspectorItem* AddInspectorRoot(TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Key);
TInspectorItem* AddInspectorToolbar(TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path,
    const QString& Key, bool Grouped, bool GroupStyle);
void AddToolbarButton(TInspectorItem* Toolbar, const QString& Text, int ImageIndex);
TInspectorItem* AddInspectorFontName(
    TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path, const QString& Key);
TInspectorItem* AddInspectorColor(
    TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path, const QString& Key);
TInspectorItem* AddInspectorSpin(
    TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path, const QString& Key);
// FieldName "Field" with 1..5, or "Middle" with -1.
TInspectorItem* AddFieldGroup(
    TPropertyInspector* Rows, TInspectorItem* Root, const QString& FieldName, int FieldNumber);
