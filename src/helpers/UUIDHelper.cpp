/*
 * Formats a freshly created QUuid as upper-case hexadecimal groups without braces.
 */
#include "helpers/UUIDHelper.h"

#include <QUuid>

QString UUIDHelper::generateUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
