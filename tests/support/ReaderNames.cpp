/*
 * Reads the accessible Name of each direct child of the window's accessibility root, in child
 * index order.
 */
#include "ReaderNames.h"

#include <QAccessible>
#include <QWindow>

QStringList namesReadAtTheTop(QWindow* window)
{
    QStringList names;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        return names;
    for (int i = 0; i < root->childCount(); ++i)
        names << root->child(i)->text(QAccessible::Name);
    return names;
}
