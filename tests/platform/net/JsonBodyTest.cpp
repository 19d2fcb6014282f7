/*
 * Tests the JSON body parser and the Content-Type helpers. Parsing accepts any single JSON value
 * at the top, not only objects and arrays, and skips a leading UTF-8 byte order mark. An empty or
 * blank body counts as a success with an undefined value. Anything cut short, followed by more
 * data or not JSON at all fails, and the value is then undefined. The helpers split a Content-Type
 * into its lowercased media type and its charset parameter.
 */
#include "platform/net/JsonBody.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace platform::net;

TEST(JsonBody, ParsesAnyJsonValueAtTheTop)
{
    struct Case {
        QByteArray body;
        QJsonValue expected;
    };
    const QList<Case> cases = {
        { R"({"a": [1, null]})", QJsonObject { { "a", QJsonArray { 1, QJsonValue::Null } } } },
        { "  [ ]\n", QJsonArray() },
        { "\"tekst med æøå\"", QJsonValue(QString::fromUtf8("tekst med æøå")) },
        { "-1.5e2", QJsonValue(-150.0) },
        { "false", QJsonValue(false) },
        { "null", QJsonValue(QJsonValue::Null) },
        { "\xEF\xBB\xBF{}", QJsonObject() },
        { "", QJsonValue(QJsonValue::Undefined) },
        { " \r\n\t", QJsonValue(QJsonValue::Undefined) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        const JsonBodyResult result = parseJsonBody(c.body);
        ASSERT_TRUE(result.ok()) << qPrintable(result.error.errorString());
        // Checking the type on its own gives a clearer failure when the parser returns the wrong
        // kind of value.
        EXPECT_EQ(result.value.type(), c.expected.type());
        EXPECT_EQ(result.value, c.expected);
    }
}

TEST(JsonBody, RefusesWhatIsNotOneJsonValue)
{
    // Each body is cut short, holds two values, has a stray bracket, or is not JSON at all.
    for (const char* body : { "{\"a\": }", "[1, 2", "1, 2", "\"a\" \"b\"", "1][2", "]", "{} {}", "tru", "<html>" }) {
        SCOPED_TRACE(body);
        const JsonBodyResult result = parseJsonBody(body);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.value.isUndefined());
    }
}

TEST(JsonBody, ContentTypeParts)
{
    EXPECT_EQ(mediaTypeOf("Application/JSON ; charset=UTF-8"), "application/json");
    EXPECT_EQ(mediaTypeOf("text/json"), "text/json");
    EXPECT_EQ(mediaTypeOf(""), "");
    // The parameter name matches in any case, the quotes are removed and the value keeps its own
    // case.
    EXPECT_EQ(charsetOf("text/plain; format=flowed; Charset=\"ISO-8859-1\""), "ISO-8859-1");
    EXPECT_EQ(charsetOf("application/json"), "");
    EXPECT_EQ(defaultJsonContentTypes(), (QSet<QByteArray> { "application/json", "text/json", "text/javascript" }));
}
