/*
 * Records the side through storeSide, then always hands the side on to the base border as well.
 */
#include "TPLabelBorder.h"

void TPLabelBorder::setBorder(int side, double value)
{
    storeSide(side, value);
    TBaseBorder::setBorder(side, value);
}
