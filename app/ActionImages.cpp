/*
 * Maps an index of the action image list to an icon, mostly the current style's standard icons so
 * their look follows the style, plus glyphs from DesignImages and one painted colour grid. Indices
 * 8, 13 and 16 have no case and, like any index outside the switch, return a null QIcon.
 */
#include "ActionImages.h"

#include "DesignImages.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace
{
QIcon standard(QStyle::StandardPixmap pixmap)
{
    // Needs a running QApplication, since the style comes from it.
    return QApplication::style()->standardIcon(pixmap);
}

// Four coloured characters: the colour table.
QIcon colourTable()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor colours[] = { QColor(220, 40, 40), QColor(40, 160, 40), QColor(40, 80, 220), QColor(240, 190, 0) };
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect((i % 2) * 8, (i / 2) * 8, 7, 7), colours[i]);
    return QIcon(pm);
}
} // namespace

QIcon ActionImages::Icon(int index)
{
    switch (index) {
    case 0:
        return standard(QStyle::SP_TitleBarCloseButton);
    case 1:
        return standard(QStyle::SP_DialogOpenButton);
    case 2:
        return standard(QStyle::SP_FileDialogDetailedView);
    case 3:
        return standard(QStyle::SP_DialogCloseButton);
    case 4:
        return colourTable();
    case 5:
    case 9:
    case 10:
        return DesignImages::Icon(11);
    case 6:
    case 17:
        return standard(QStyle::SP_DialogSaveButton);
    case 7:
        return standard(QStyle::SP_DirOpenIcon);
    case 11:
        return standard(QStyle::SP_DriveHDIcon);
    case 12:
        return standard(QStyle::SP_FileIcon);
    case 14:
        return standard(QStyle::SP_MessageBoxInformation);
    case 15:
        return standard(QStyle::SP_DialogHelpButton);
    case 18:
        return standard(QStyle::SP_FileDialogContentsView);
    case 19:
        return standard(QStyle::SP_DialogApplyButton);
    case 20:
        return standard(QStyle::SP_DialogResetButton);
    case 21:
        return DesignImages::Named(QStringLiteral("designer"));
    default:
        return QIcon();
    }
}
