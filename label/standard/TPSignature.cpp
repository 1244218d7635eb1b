#include "standard/TPSignature.h"

TPSignature::TPSignature(ILabelDesign* owner, int column, QObject* qparent)
    : TPControl(owner, column, ta90, qparent)
{
}

QString TPSignature::GetText() const
{
    if (!HasData())
        return QStringLiteral("F%1").arg(Column());
    QString text = DataText().left(2);
    // Only a to z: accented letters stay as they are.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}
