/*
 * Holds the sheet margins and mirrors each side that storeSide accepts into the print job's page
 * margins.
 */
#include "TPageBorder.h"

#include "TBaseLabelPrint.h"

TPageBorder::TPageBorder(TBaseLabelPrint* owner)
    : TBaseBorder(owner)
{
    SetTop(10.0);
    SetLeft(10.0);
    SetRight(10.0);
    SetBottom(10.0);
}

void TPageBorder::setBorder(int side, double value)
{
    // The job's page margins change only when storeSide reports the side as stored. Side 0 is
    // left, 1 is top, 2 is right and any other value is bottom.
    if (storeSide(side, value)) {
        QMarginsF margins = Owner()->PageMargins();
        switch (side) {
        case 0:
            margins.setLeft(value);
            break;
        case 1:
            margins.setTop(value);
            break;
        case 2:
            margins.setRight(value);
            break;
        default:
            margins.setBottom(value);
            break;
        }
        Owner()->SetPageMargins(margins);
    }
    // The base border handles the side whether or not it was stored.
    TBaseBorder::setBorder(side, value);
}
