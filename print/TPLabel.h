#pragma once
#include "Interfaces.h"
#include "TPLabelBorder.h"

#include <memory>

// One label of the sheet: size, inner margins, middle strip and orientation, in millimetres,
// with its size in device units of the owning print job. The device width carries 0.1 mm
// more than the nominal width, so each label and column pitch is that much wider.
class TPLabel : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(LabelTypes::TPrintOrientation _Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(TPLabelBorder* _Border READ Border WRITE SetBorder)
    Q_PROPERTY(double _Middle READ Middle WRITE SetMiddle)
    Q_PROPERTY(double _LWidth READ LWidth WRITE SetLWidth)
    Q_PROPERTY(double _LHeight READ LHeight WRITE SetLHeight)
public:
    explicit TPLabel(TBaseLabelPrint* owner);
    ~TPLabel() override;

    TBaseLabelPrint* Owner() const { return m_owner; }

    TPrintOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPrintOrientation value);
    // The label's own border; setting it takes over the given border's sides.
    TPLabelBorder* Border() const { return m_border.get(); }
    void SetBorder(TPLabelBorder* value);
    // Width of the middle strip; 0: none. A negative value is ignored.
    double Middle() const { return m_middle; }
    void SetMiddle(double mm);
    double LWidth() const { return m_lWidth; }
    void SetLWidth(double mm);
    double LHeight() const { return m_lHeight; }
    void SetLHeight(double mm);

    // Device units, not rounded.
    double DeviceWidth() const { return m_deviceWidth; }
    double DeviceHeight() const { return m_deviceHeight; }
    // Device size again at the owner's current resolution, without refreshing.
    void UpdateDeviceSize();

    // Takes the border, middle, width and height of another label; not its orientation.
    Q_INVOKABLE void Assign(TPLabel* source);

private:
    TBaseLabelPrint* m_owner;
    double m_middle = 0;
    std::unique_ptr<TPLabelBorder> m_border;
    double m_lHeight = 0;
    double m_deviceHeight = 0;
    double m_lWidth = 0;
    double m_deviceWidth = 0;
    TPrintOrientation m_orientation = poLeft2Right;
};
