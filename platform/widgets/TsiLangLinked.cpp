/*
 * Each container registers itself when it is built and unregisters when it is destroyed, so Linked
 * lists living ones, oldest first.
 */
#include "widgets/TsiLangLinked.h"

namespace
{
QList<TsiLangLinked*>& linked()
{
    static QList<TsiLangLinked*> list;
    return list;
}
} // namespace

TsiLangLinked::TsiLangLinked(QObject* owner)
    : QObject(owner)
{
    linked().append(this);
}

TsiLangLinked::~TsiLangLinked()
{
    linked().removeAll(this);
}

QList<TsiLangLinked*> TsiLangLinked::Linked()
{
    return linked();
}
