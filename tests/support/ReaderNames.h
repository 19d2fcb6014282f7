#pragma once

#include <QStringList>

class QWindow;

// The names a screen reader meets at the top of a window's accessibility tree, in reading order
// (empty when the window publishes no tree).
QStringList namesReadAtTheTop(QWindow* window);
