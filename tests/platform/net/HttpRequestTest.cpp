/*
 * Checks the request value type and the error type of the network layer: the defaults of a new
 * request, header setting that matches names in any case, and error descriptions. An HTTP error's
 * description leaves out the URL's user info, query and fragment, while its user info map keeps
 * the query and fragment.
 */
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

using namespace platform::net;

TEST(HttpRequest, DefaultsToAGetWithoutBodyAndAMinuteTimeout)
{
    const HttpRequest request(QUrl("http://example.test/feed"));
    EXPECT_EQ(request.method, "GET");
    EXPECT_FALSE(request.hasBody);
    EXPECT_EQ(request.timeoutMs, 60000);
    EXPECT_TRUE(request.headers.isEmpty());
}

TEST(HttpRequest, SetHeaderReplacesInPlaceWhateverTheCase)
{
    HttpRequest request;
    request.setHeader("Accept", "a");
    request.setHeader("X-Build", "1");
    request.setHeader("User-Agent", "u");
    // "x-build" matches the earlier "X-Build", so only its value becomes "2". The first spelling
    // and its second place in the list stay, as the expected list shows.
    request.setHeader("x-build", "2");
    const QList<QPair<QByteArray, QByteArray>> expected = { { "Accept", "a" }, { "X-Build", "2" }, { "User-Agent", "u" } };
    EXPECT_EQ(request.headers, expected);
    EXPECT_EQ(request.header("X-BUILD"), "2");
    EXPECT_TRUE(request.header("Missing").isNull());
}

TEST(HttpError, DescriptionKeepsCredentialsAndQueryOut)
{
    const Error error = Error::http(BadServerResponse, QUrl("https://user:pw@api.test/feed?apiKey=k1#top"),
                                    "The server answered with status 500");
    EXPECT_EQ(error.domain, "platform.net.http");
    EXPECT_EQ(error.description(), "The server answered with status 500 (https://api.test/feed)");
    EXPECT_EQ(error.userInfo.value("url").toString(), "https://api.test/feed?apiKey=k1#top");
    // Without a URL the description is built from domain, the word "error" and code.
    const Error plain { "MustUpdate", 412, {} };
    EXPECT_EQ(plain.description(), "MustUpdate error 412");
}
