/*
 * Checks the address check the app sends to the catalogue's isAddressNorwegian endpoint on launch
 * and on each return to the foreground. The answer sets the global isNorwegianIp and a
 * crash-report key. Failed or unusable answers leave the flag true, and each new check sets it
 * true again until its answer arrives. The fixture points catalogueBaseURL at a local catalogue
 * server with canned answers. answerNextCheck counts one new request and waits for the network
 * activity indicator to go idle, which marks the answer as handled.
 */
#include "AppDelegateFixture.h"

#include "app/AppConstants.h"
#include "helpers/CrashReportKeys.h"
#include "catalogue/CatalogueServer.h"

#include <QJsonArray>
#include <QJsonObject>

using catalogue::Answer;

namespace {

const QString kPath = "/v1/system/isAddressNorwegian";

class GeoIpCheck : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        ASSERT_TRUE(server.listen());
        platform::Settings::instance().setValue("catalogueBaseURL", server.url("/v1/").toString());
    }

    // Sends `answer` to the next check and waits until it has been handled.
    void answerNextCheck(const Answer& answer, const std::function<void()>& startCheck)
    {
        server.setCannedAnswer("GET", kPath, answer);
        // Counting from the current total keeps requests from earlier checks from ending the wait.
        const auto before = server.requestsTo(kPath).size();
        startCheck();
        // The request alone is not enough: the wait goes on until no network activity is left, so
        // the answer has been read before the test looks at the flag.
        ASSERT_TRUE(loop.runUntil([&] {
            return server.requestsTo(kPath).size() == before + 1
                && NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0;
        }));
    }

    void launchWith(const Answer& answer)
    {
        answerNextCheck(answer, [this] { app.launch(); });
    }

    QVariant crashKey() const
    {
        return platform::reporting::CrashReporter::shared().keys().value(kIsNorwegianIpCrashKey);
    }

    catalogue::CatalogueServer server;
};

} // namespace

TEST_F(GeoIpCheck, TheAnswerSetsTheFlagAndTheCrashKey)
{
    struct Case {
        const char* name;
        QJsonValue norwegianAddress;  // undefined: left out of the answer
        bool expected;
    };
    // Each case is what the test expects: true, 1 and "yes" count as Norwegian, while false, 0,
    // "0", null and a missing field do not.
    const std::vector<Case> cases = {
        {"true", true, true},
        {"false", false, false},
        {"missing", QJsonValue(QJsonValue::Undefined), false},
        {"null", QJsonValue(QJsonValue::Null), false},
        {"number 1", 1, true},
        {"number 0", 0, false},
        {"text yes", "yes", true},
        {"text 0", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app and delegate for each case, so each launch sends its own check.
        app.resetForTests();
        app.setDelegate(std::make_shared<AppDelegate>());
        QJsonObject answer;
        if (!c.norwegianAddress.isUndefined())
            answer.insert("norwegianAddress", c.norwegianAddress);
        launchWith(Answer::json(answer));
        EXPECT_EQ(isNorwegianIp, c.expected);
        EXPECT_EQ(crashKey(), QVariant(c.expected));
    }
}

TEST_F(GeoIpCheck, FailuresAndUnusableAnswersLeaveContentAvailable)
{
    const std::vector<std::pair<const char*, Answer>> cases = {
        {"server error", Answer::json(QJsonObject {{"norwegianAddress", false}}, 500)},
        {"forced update", Answer::json(QJsonObject {{"errorCode", 1}}, 503)},
        {"empty answer", Answer::text({}, {}, 200)},
        {"not an object", Answer::json(QJsonArray {false})},
        {"not JSON", Answer::text("<html>no</html>", "text/html")},
    };
    for (const auto& [name, failing] : cases) {
        SCOPED_TRACE(name);
        app.resetForTests();
        app.setDelegate(std::make_shared<AppDelegate>());
        // A first answer of false is set up so that a failing check can be seen turning the flag
        // back to true.
        launchWith(Answer::json(QJsonObject {{"norwegianAddress", false}}));
        ASSERT_FALSE(isNorwegianIp);
        app.enterBackground();
        // Coming back to the foreground sends the next check, which gets the failing answer.
        answerNextCheck(failing, [this] { app.enterForeground(); });
        EXPECT_TRUE(isNorwegianIp);
    }
}

TEST_F(GeoIpCheck, EachCheckStartsOpenAndTheLastAnswerWins)
{
    launchWith(Answer::json(QJsonObject {{"norwegianAddress", false}}));
    EXPECT_FALSE(isNorwegianIp);
    EXPECT_EQ(server.requestsTo(kPath).size(), 1);

    // The flag is open again as soon as the next check is sent, before its answer.
    server.setCannedAnswer("GET", kPath, Answer::json(QJsonObject {{"norwegianAddress", false}}));
    // Background then foreground starts the second check. The flag reads true before the server
    // has answered it.
    app.enterBackground();
    app.enterForeground();
    EXPECT_TRUE(isNorwegianIp);
    ASSERT_TRUE(loop.runUntil([&] {
        return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0;
    }));
    EXPECT_FALSE(isNorwegianIp);
    EXPECT_EQ(server.requestsTo(kPath).size(), 2);
}
