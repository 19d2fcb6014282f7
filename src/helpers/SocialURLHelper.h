#pragma once

#include <QString>

// Opens links to the three social services in the service's own app when it is installed.
class SocialURLHelper {
public:
    // A link of one of the services is opened (in the service's app when that takes the
    // service's scheme, else in the browser, unchanged) and answers whether it was handed to
    // the system; any other text opens nothing and answers false.
    static bool openSocialURL(const QString& url);

    // "://", the service's web domain (with or without "www."), then "/".
    static bool isFacebookURL(const QString& url);
    static bool isTwitterURL(const QString& url);
    static bool isInstagramURL(const QString& url);
};
