/*
 * Tests three percent encoders for URL parts. The unreserved encoder keeps only letters, digits,
 * '-', '_' and '~', so even '.' becomes %2E. The path segment encoder also keeps '.', '=', '&',
 * '+', '@', ':', ';' and ',', but encodes '/', '?' and '#'. The query value encoder keeps '/',
 * '?', '.', '@', ':', ';' and ',', but encodes '=', '&', '+' and '#'. All three encode space, '%'
 * and non-ASCII text as UTF-8 bytes.
 */
#include "platform/net/UrlEscaping.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

using namespace platform::net;

TEST(UrlEscaping, EncodesEachKindOfComponent)
{
    struct Case {
        QString text;
        QString unreserved;
        QString pathSegment;
        QString queryValue;
    };
    const QList<Case> cases = {
        { "AZaz09-_~", "AZaz09-_~", "AZaz09-_~", "AZaz09-_~" },
        { "a.b", "a%2Eb", "a.b", "a.b" },
        { "Pippi Langstrømpe", "Pippi%20Langstr%C3%B8mpe", "Pippi%20Langstr%C3%B8mpe", "Pippi%20Langstr%C3%B8mpe" },
        { "a/b?c#d", "a%2Fb%3Fc%23d", "a%2Fb%3Fc%23d", "a/b?c%23d" },
        { "k=v&x+y", "k%3Dv%26x%2By", "k=v&x+y", "k%3Dv%26x%2By" },
        { "100%", "100%25", "100%25", "100%25" },
        { "@:;,", "%40%3A%3B%2C", "@:;,", "@:;," },
        { "", "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        EXPECT_EQ(percentEncodeUnreserved(c.text), c.unreserved);
        EXPECT_EQ(percentEncodePathSegment(c.text), c.pathSegment);
        EXPECT_EQ(percentEncodeQueryValue(c.text), c.queryValue);
    }
}

TEST(UrlEscaping, EncodedPartsSurviveAUrlRoundTrip)
{
    // The title holds characters that could split a path or a query or start an escape.
    const QString title = QString::fromUtf8("Kaptein Kvikkmus & co/2? 50% #1");
    const QUrl url(QStringLiteral("http://example.test/programs/%1?title=%2&x=1")
                       .arg(percentEncodePathSegment(title), percentEncodeQueryValue(title)),
                   QUrl::StrictMode);
    // StrictMode makes the URL invalid if an encoder left a character not allowed where it stands.
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.path(QUrl::FullyDecoded), "/programs/" + title);
    EXPECT_EQ(QUrlQuery(url).queryItemValue("title", QUrl::FullyDecoded), title);
    EXPECT_EQ(QUrlQuery(url).queryItemValue("x"), "1");
}
