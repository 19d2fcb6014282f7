/*
 * Checks how SocialURLHelper tells the three services' links apart and how openSocialURL passes a
 * link to the shared Application. The link opens unchanged when no app scheme for its service is
 * registered, is rewritten to that scheme when one is, and is not opened at all if it belongs to
 * no service. The fixture resets the Application before and after each test, so registered schemes
 * and the list of opened URLs never carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include "helpers/SocialURLHelper.h"
#include "platform/ui/window/Application.h"

using platform::ui::Application;

namespace {

class SocialURLHelperTest : public ::testing::Test {
protected:
    void SetUp() override { Application::shared().resetForTests(); }
    void TearDown() override { Application::shared().resetForTests(); }

    // Reads back every URL the Application was asked to open, as text and in call order, so one
    // comparison checks the whole sequence.
    static QStringList opened()
    {
        QStringList texts;
        for (const QUrl& url : Application::shared().openedURLs())
            texts.append(url.toString());
        return texts;
    }
};

} // namespace

TEST(SocialURLKinds, EachServiceIsRecognisedByItsDomainBetweenSchemeAndPath)
{
    struct Case {
        const char* url;
        bool facebook, twitter, instagram;
    };
    const Case cases[] = {
        { "https://www.facebook.com/pobbo", true, false, false },
        { "http://facebook.com/pobbo", true, false, false },
        { "https://Facebook.com/pobbo", true, false, false },
        { "https://twitter.com/pobbo/status/1", false, true, false },
        { "https://www.instagram.com/pobbo/", false, false, true },
        { "facebook.com/pobbo", false, false, false },            // no "://"
        { "https://facebook.com", false, false, false },           // no "/" after the domain
        { "https://m.facebook.com/pobbo", false, false, false },   // another host prefix
        { "https://notfacebook.com/pobbo", false, false, false },
        { "https://example.org/?u=twitter.com/x", false, false, false },
        { "", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SocialURLHelper::isFacebookURL(c.url), c.facebook);
        EXPECT_EQ(SocialURLHelper::isTwitterURL(c.url), c.twitter);
        EXPECT_EQ(SocialURLHelper::isInstagramURL(c.url), c.instagram);
    }
}

TEST_F(SocialURLHelperTest, WithoutTheServicesAppTheLinkOpensUnchanged)
{
    EXPECT_TRUE(SocialURLHelper::openSocialURL("https://twitter.com/pobbo"));
    EXPECT_TRUE(SocialURLHelper::openSocialURL("http://www.facebook.com/pobbo"));
    EXPECT_EQ(opened(), (QStringList { "https://twitter.com/pobbo", "http://www.facebook.com/pobbo" }));
}

TEST_F(SocialURLHelperTest, WithTheServicesAppTheLinkOpensInIt)
{
    auto& app = Application::shared();
    app.registerURLScheme("fb");
    app.registerURLScheme("twitter");
    app.registerURLScheme("instagram");

    EXPECT_TRUE(SocialURLHelper::openSocialURL("https://www.facebook.com/pobbo"));
    EXPECT_TRUE(SocialURLHelper::openSocialURL("http://twitter.com/pobbo"));
    EXPECT_TRUE(SocialURLHelper::openSocialURL("https://instagram.com/pobbo"));
    EXPECT_EQ(opened(), (QStringList { "fb://www.facebook.com/pobbo", "twitter://twitter.com/pobbo",
                                       "instagram://instagram.com/pobbo" }));
}

TEST_F(SocialURLHelperTest, OtherLinksOpenNothing)
{
    // A registered scheme does not make an unrelated or empty link open: both calls return false
    // and the opened list stays empty.
    Application::shared().registerURLScheme("fb");
    EXPECT_FALSE(SocialURLHelper::openSocialURL("https://example.org/pobbo"));
    EXPECT_FALSE(SocialURLHelper::openSocialURL(""));
    EXPECT_TRUE(opened().isEmpty());
}
