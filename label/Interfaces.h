#pragma once
#include <QFlags>
#include <QObject>

// How a Standard layout and the print jobs that use it know each other.
namespace LabelTypes
{
Q_NAMESPACE
// Fill order of labels on a sheet, and orientation of a label.
enum TPrintOrientation { poLeft2Right, poTop2Bottom };
Q_ENUM_NS(TPrintOrientation)
// Flags of one Standard field.
enum TPControlStyle { fsView = 1, fsPrint = 2 };
Q_DECLARE_FLAGS(TPControlStyles, TPControlStyle)
Q_FLAG_NS(TPControlStyles)
// Parts of a Standard label: the middle field with the mirrored copy, the two signatures.
enum TPDesignerStyle { fsMiddle = 1, fsLeftSign = 2, fsRightSign = 4 };
Q_DECLARE_FLAGS(TPDesignerStyles, TPDesignerStyle)
Q_FLAG_NS(TPDesignerStyles)
} // namespace LabelTypes
Q_DECLARE_OPERATORS_FOR_FLAGS(LabelTypes::TPControlStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(LabelTypes::TPDesignerStyles)
// The enumerations and their values are used unqualified throughout.
using LabelTypes::fsLeftSign;
using LabelTypes::fsMiddle;
using LabelTypes::fsPrint;
using LabelTypes::fsRightSign;
using LabelTypes::fsView;
using LabelTypes::poLeft2Right;
using LabelTypes::poTop2Bottom;
using LabelTypes::TPControlStyle;
using LabelTypes::TPControlStyles;
using LabelTypes::TPDesignerStyle;
using LabelTypes::TPDesignerStyles;
using LabelTypes::TPrintOrientation;

// Anything a layout can tell to refresh.
class ILabelDesign
{
public:
    virtual ~ILabelDesign() = default;
    virtual void Refresh() = 0;
};

// A print job as a layout and its fields see it.
class IBasePrintLabel : public ILabelDesign
{
public:
    virtual TPDesignerStyles GetStyles() const = 0;
    virtual bool IsLeft2Right() const = 0;
    virtual void CheckLabelDesign() = 0;
    // A layout this job is registered with is being destroyed (its fields still exist): a job
    // drawing with it lets go of it, with nothing to unregister from.
    virtual void LabelDesignDestroyed(ILabelDesign* design) = 0;
};
