// The app shows only its own channel, so every channel question has the same answer.

#include "helpers/Tools.h"

int Tools::getChannelIndex(const QString&)
{
    return 3;
}

QString Tools::getChannelId(int)
{
    return QStringLiteral("zulpobbo");
}

QString Tools::getChannelName(int)
{
    return QStringLiteral("ZUL Pobbo");
}
