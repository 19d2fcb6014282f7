#pragma once

#include <QString>

class UUIDHelper {
public:
    // A new random UUID in its usual upper-case text form, without braces.
    static QString generateUUID();
};
