/*
 * Recognises Facebook, Twitter and Instagram links by regex and opens them. When the system says
 * the service's app scheme can be opened, the web scheme is first rewritten to the app's.
 */
#include "helpers/SocialURLHelper.h"

#include "platform/ui/window/Application.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

struct SocialService {
    const char* linkPattern;
    const char* appScheme;      // what the service's app takes
    const char* appLinkPrefix;  // what replaces the web scheme
};

// Host names are case-insensitive, so "Facebook.com" counts too.
QRegularExpression linkPattern(const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

const SocialService facebook { "://(www\\.)?facebook\\.com/", "fb:", "fb://" };
const SocialService twitter { "://(www\\.)?twitter\\.com/", "twitter:", "twitter://" };
const SocialService instagram { "://(www\\.)?instagram\\.com/", "instagram:", "instagram://" };

bool matches(const SocialService& service, const QString& url)
{
    // The pattern is compiled on every call, and it may match anywhere in the text.
    return linkPattern(service.linkPattern).match(url).hasMatch();
}

bool open(const SocialService& service, const QString& url)
{
    auto& application = platform::ui::Application::shared();
    QString target = url;
    // The test uses only the bare scheme, such as "fb:", not the link itself.
    if (application.canOpenURL(QUrl(QLatin1String(service.appScheme)))) {
        target.replace(QLatin1String("https://"), QLatin1String(service.appLinkPrefix));
        target.replace(QLatin1String("http://"), QLatin1String(service.appLinkPrefix));
    }
    // Returns the system's answer to openURL.
    return application.openURL(QUrl(target));
}

} // namespace

bool SocialURLHelper::isFacebookURL(const QString& url)
{
    return matches(facebook, url);
}

bool SocialURLHelper::isTwitterURL(const QString& url)
{
    return matches(twitter, url);
}

bool SocialURLHelper::isInstagramURL(const QString& url)
{
    return matches(instagram, url);
}

bool SocialURLHelper::openSocialURL(const QString& url)
{
    // The order is fixed, and the first service whose pattern matches handles the link.
    for (const SocialService* service : { &facebook, &twitter, &instagram }) {
        if (matches(*service, url))
            return open(*service, url);
    }
    return false;
}
