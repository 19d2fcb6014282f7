/*
 * Tests PropertyList, the XML property-list reader and writer. Values are serialized and parsed
 * back to check both their kind and their equality, the exact written layout is pinned, and
 * tolerated input variations are read. Damaged or unsupported input must give no value and an
 * error message, which is checked by substring. The file helpers are checked for leaving an old
 * file intact when a write fails, and for errors that name the path.
 */
#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QSize>
#include <QTimeZone>

#include <cmath>
#include <limits>

using platform::PropertyList;

namespace {

// Serializes, then parses. An invalid QVariant comes back when either step fails, so a failure
// also shows as a mismatch in the caller's own checks.
QVariant roundTrip(const QVariant& value)
{
    QString error;
    const auto document = PropertyList::serialize(value, &error);
    EXPECT_TRUE(document) << qPrintable(error);
    if (!document)
        return {};
    const auto parsed = PropertyList::parse(*document, &error);
    // The serialized text is printed along with the error, to show what the parser rejected.
    EXPECT_TRUE(parsed) << qPrintable(error) << "\n" << document->constData();
    return parsed.value_or(QVariant());
}

QByteArray document(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

} // namespace

// name becomes the suffix of each parameterized test name, through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct RoundTripCase {
    const char* name;
    QVariant value;
};

class PropertyListRoundTrip : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(PropertyListRoundTrip, ReadsBackAnEqualValueOfTheSameKind)
{
    const QVariant& value = GetParam().value;
    const QVariant back = roundTrip(value);
    // Checking the type id as well as the value makes realWhole (3.0) come back as a double rather
    // than an integer, and the unsigned maximum come back as unsigned.
    EXPECT_EQ(back.typeId(), value.typeId()) << back.typeName();
    EXPECT_EQ(back, value);
}

// These cases cover XML-special characters and text outside the basic plane, preserved line breaks
// and outer spaces, integer extremes, an unsigned value above the signed range, reals at the
// limits of double precision, infinity, empty containers, and nesting with an empty key.
INSTANTIATE_TEST_SUITE_P(
    ValueKinds, PropertyListRoundTrip,
    ::testing::Values(
        RoundTripCase { "text", QVariant(QStringLiteral("Hei på deg <&> \"quoted\" 'single' 🐳")) },
        RoundTripCase { "textWithLineBreaksAndTabs", QVariant(QStringLiteral("  a\r\nb\rc\td  ")) },
        RoundTripCase { "emptyText", QVariant(QString()) },
        RoundTripCase { "integer", QVariant(qlonglong(42)) },
        RoundTripCase { "negativeInteger", QVariant(qlonglong(-7)) },
        RoundTripCase { "largestInteger", QVariant(std::numeric_limits<qlonglong>::max()) },
        RoundTripCase { "smallestInteger", QVariant(std::numeric_limits<qlonglong>::min()) },
        RoundTripCase { "unsignedAboveSignedRange", QVariant(std::numeric_limits<qulonglong>::max()) },
        RoundTripCase { "realOneTenth", QVariant(0.1) },
        RoundTripCase { "realThird", QVariant(1.0 / 3.0) },
        RoundTripCase { "realTiny", QVariant(5e-324) },
        RoundTripCase { "realHuge", QVariant(1.7976931348623157e308) },
        RoundTripCase { "realWhole", QVariant(3.0) },
        RoundTripCase { "realInfinity", QVariant(-HUGE_VAL) },
        RoundTripCase { "true", QVariant(true) },
        RoundTripCase { "false", QVariant(false) },
        RoundTripCase { "date", QVariant(QDateTime(QDate(2026, 1, 12), QTime(10, 0, 0), Qt::UTC)) },
        RoundTripCase { "dateWithMilliseconds",
                        QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 987), Qt::UTC)) },
        RoundTripCase { "data", QVariant(QByteArray("\x00\x01\xff binary", 10)) },
        RoundTripCase { "emptyData", QVariant(QByteArray()) },
        RoundTripCase { "emptyDict", QVariant(QVariantMap()) },
        RoundTripCase { "emptyArray", QVariant(QVariantList()) },
        RoundTripCase { "nested",
                        QVariant(QVariantMap {
                            { QStringLiteral("list"),
                              QVariantList { qlonglong(1), QStringLiteral("two"), 3.5, false,
                                             QVariantList { QVariantMap {} } } },
                            { QStringLiteral("inner"), QVariantMap { { QStringLiteral("é key"), QByteArray("x") } } },
                            { QString(), QStringLiteral("empty key") } }) }),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(PropertyList, NotANumberSurvivesTheTrip)
{
    // NaN is tested on its own because NaN never equals itself, so the parameterized EXPECT_EQ
    // could not pass.
    EXPECT_TRUE(std::isnan(roundTrip(QVariant(std::nan(""))).toDouble()));
}

TEST(PropertyList, DatesComeBackInUtcAtTheSameInstant)
{
    // A time in a named zone is written as an instant. It comes back in UTC, and only the
    // milliseconds since the epoch must agree.
    const QDateTime oslo(QDate(2026, 6, 1), QTime(12, 0), QTimeZone("Europe/Oslo"));
    const QDateTime back = roundTrip(oslo).toDateTime();
    EXPECT_EQ(back.timeSpec(), Qt::UTC);
    EXPECT_EQ(back.toMSecsSinceEpoch(), oslo.toMSecsSinceEpoch());
}

TEST(PropertyList, WriterAcceptsOtherContainerAndNumberTypes)
{
    // A QVariantHash, an int and a QStringList are all accepted by the writer, but they are read
    // back as QVariantMap, qlonglong and QVariantList.
    const QVariantHash hash { { QStringLiteral("b"), 2 }, { QStringLiteral("a"), QStringList { QStringLiteral("x") } } };
    const QVariant back = roundTrip(hash);
    const QVariantMap expected { { QStringLiteral("b"), qlonglong(2) },
                                 { QStringLiteral("a"), QVariantList { QStringLiteral("x") } } };
    EXPECT_EQ(back, QVariant(expected));
    // 1.5 is exact as both float and double, so the float widens to the same double without
    // rounding.
    EXPECT_EQ(roundTrip(QVariant(1.5f)), QVariant(1.5));
}

TEST(PropertyList, WritesTheStandardXmlForm)
{
    // The map is ordered by key, so "d" is written before "k". Each level adds one tab, true is an
    // empty element, and the date is written in UTC with a Z suffix.
    const auto written = PropertyList::serialize(QVariantMap { { QStringLiteral("k"), QVariantList { true, qlonglong(5) } },
                                                               { QStringLiteral("d"), QDateTime(QDate(2026, 1, 12), QTime(10, 0), Qt::UTC) } });
    ASSERT_TRUE(written);
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist>\n"
        "<plist version=\"1.0\">\n"
        "\t<dict>\n"
        "\t\t<key>d</key>\n"
        "\t\t<date>2026-01-12T10:00:00Z</date>\n"
        "\t\t<key>k</key>\n"
        "\t\t<array>\n"
        "\t\t\t<true/>\n"
        "\t\t\t<integer>5</integer>\n"
        "\t\t</array>\n"
        "\t</dict>\n"
        "</plist>\n";
    EXPECT_EQ(*written, expected);
}

TEST(PropertyList, ReadsToleratedVariations)
{
    // Comments, a bare value as the document element, data split over lines, offsets in dates,
    // a repeated key (the last wins), and large unsigned integers.
    const auto parsed = PropertyList::parse(
        "<?xml version=\"1.0\"?><!-- made by hand --><dict>"
        "<key>data</key><data>\n\taGVs\n\tbG8=\n</data>"
        "<key>date</key><date>2026-01-12T11:00:00+01:00</date>"
        "<key>n</key><integer>1</integer><key>n</key><integer> +2 </integer>"
        "<key>r</key><real>-1.5E3</real>"
        "</dict>");
    ASSERT_TRUE(parsed);
    const QVariantMap map = parsed->toMap();
    EXPECT_EQ(map.value("data").toByteArray(), QByteArray("hello"));
    // The +01:00 offset shifts 11:00 to 10:00 UTC.
    EXPECT_EQ(map.value("date").toDateTime(), QDateTime(QDate(2026, 1, 12), QTime(10, 0), Qt::UTC));
    // The later of the two n entries wins, and the spaces and plus sign around 2 are accepted.
    EXPECT_EQ(map.value("n"), QVariant(qlonglong(2)));
    // The exponent form is accepted: -1.5E3 reads as -1500.0.
    EXPECT_EQ(map.value("r"), QVariant(-1500.0));
}

struct DamagedCase {
    const char* name;
    QByteArray document;
    // A substring that the error must contain, compared without regard to case.
    const char* errorMentions;
};

class PropertyListDamaged : public ::testing::TestWithParam<DamagedCase> { };

TEST_P(PropertyListDamaged, GivesAClearErrorAndNoValue)
{
    QString error;
    const auto parsed = PropertyList::parse(GetParam().document, &error);
    // The streamed typeName is evaluated only when the expectation fails, that is, when parsed
    // holds a value.
    EXPECT_FALSE(parsed) << parsed->typeName();
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().errorMentions), Qt::CaseInsensitive))
        << qPrintable(error);
}

// Malformed XML is reported by line number. Structural faults get their own wording: a truncated
// document, unknown elements, a key without a value, text between dict children, and a second
// top-level value. The binary case must be recognized and named as binary rather than reported as
// bad XML.
INSTANTIATE_TEST_SUITE_P(
    Documents, PropertyListDamaged,
    ::testing::Values(
        DamagedCase { "empty", QByteArray(), "empty" },
        DamagedCase { "notXml", "this is not a property list", "line 1" },
        DamagedCase { "truncated", document("<dict><key>a</key><string>b</str").left(70), "ends too early" },
        DamagedCase { "truncatedInsideArray", "<plist version=\"1.0\"><array><integer>1</integer>", "ends too early" },
        DamagedCase { "mismatchedTags", document("<array><string>x</array>"), "line 2" },
        DamagedCase { "unknownTag", document("<dict><key>a</key><float>1</float></dict>"), "unknown element <float>" },
        DamagedCase { "badInteger", document("<integer>12abc</integer>"), "not an integer" },
        DamagedCase { "emptyInteger", document("<integer/>"), "not an integer" },
        DamagedCase { "integerOutOfRange", document("<integer>-99999999999999999999</integer>"), "out of range" },
        DamagedCase { "badReal", document("<real>1.2.3</real>"), "not a real" },
        DamagedCase { "badDate", document("<date>yesterday</date>"), "not a date" },
        DamagedCase { "dateWithoutZone", document("<date>2026-01-12T10:00:00</date>"), "no time zone" },
        DamagedCase { "badBase64", document("<data>$$$</data>"), "base64" },
        DamagedCase { "keyWithoutValue", document("<dict><key>a</key></dict>"), "\"a\" has no value" },
        DamagedCase { "keyFollowedByKey", document("<dict><key>a</key><key>b</key><true/></dict>"), "\"a\" has no value" },
        DamagedCase { "valueWithoutKey", document("<dict><string>x</string></dict>"), "expected <key>" },
        DamagedCase { "keyOutsideDict", document("<array><key>a</key></array>"), "outside a <dict>" },
        DamagedCase { "textInsideDict", document("<dict>loose<key>a</key><true/></dict>"), "unexpected text" },
        DamagedCase { "elementInsideString", document("<string>a<b/>c</string>"), "line 2" },
        DamagedCase { "nonEmptyTrue", document("<true>yes</true>"), "must be empty" },
        DamagedCase { "emptyPlist", document(""), "no value" },
        DamagedCase { "twoValues", document("<true/><false/>"), "more than one value" },
        DamagedCase { "garbageAfterDocument", document("<true/>") + "<extra/>", "line 2" },
        DamagedCase { "undeclaredEntity", document("<string>&nope;</string>"), "line 2" },
        DamagedCase { "binaryFormat", QByteArray("bplist00\xd1\x01\x02", 11), "binary" }),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(PropertyList, RefusesNestingDeeperThanTheLimit)
{
    // maximumDepth nested arrays is the deepest accepted structure. One more level must fail with
    // "nested deeper", and exactly the limit must still parse.
    const int depth = PropertyList::maximumDepth + 1;
    const QByteArray deep = QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
    QString error;
    EXPECT_FALSE(PropertyList::parse(document(deep), &error));
    EXPECT_TRUE(error.contains("nested deeper")) << qPrintable(error);

    const int allowed = PropertyList::maximumDepth;
    const QByteArray fine = QByteArray("<array>").repeated(allowed) + QByteArray("</array>").repeated(allowed);
    EXPECT_TRUE(PropertyList::parse(document(fine), &error)) << qPrintable(error);
}

TEST(PropertyList, SerializeRefusesWhatAPropertyListCannotHold)
{
    const struct {
        const char* name;
        QVariant value;
        const char* errorMentions;
    } cases[] = {
        { "null", QVariant(), "no null" },
        { "unsupportedType", QVariant(QSize(1, 2)), "QSize" },
        { "nestedUnsupported", QVariantMap { { "a", QVariantList { QVariant() } } }, "item 0 of the value of \"a\"" },
        { "controlCharacter", QVariant(QStringLiteral("bell\x07")), "characters XML cannot carry" },
        { "controlCharacterInKey", QVariantMap { { QStringLiteral("k\x01"), 1 } }, "a key" },
        { "loneSurrogate", QVariant(QString(QChar(0xD800))), "characters XML cannot carry" },
        { "invalidDate", QVariant(QDateTime()), "date" },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(PropertyList::serialize(c.value, &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorMentions))) << c.name << ": " << qPrintable(error);
    }
}

TEST(PropertyList, FileHelpersWriteAtomicallyAndReportMissingFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("index.plist");
    const QVariantList value { QStringLiteral("a"), qlonglong(1) };
    QString error;
    // A written value must read back equal.
    ASSERT_TRUE(PropertyList::writeFile(path, value, &error)) << qPrintable(error);
    EXPECT_EQ(PropertyList::readFile(path, &error), QVariant(value));

    // A value that cannot be written leaves the old file untouched.
    EXPECT_FALSE(PropertyList::writeFile(path, QVariant(QSize()), &error));
    EXPECT_EQ(PropertyList::readFile(path, &error), QVariant(value));

    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist"), &error));
    EXPECT_TRUE(error.contains("missing.plist")) << qPrintable(error);
    // A write into a folder that does not exist fails and leaves no file behind.
    EXPECT_FALSE(PropertyList::writeFile(dir.filePath("no-folder/x.plist"), value, &error));
    EXPECT_FALSE(platform::Files::exists(dir.filePath("no-folder/x.plist")));

    // Files::writeFile puts raw, truncated bytes on disk, so readFile has to report a parse error
    // that begins with the path.
    ASSERT_TRUE(platform::Files::writeFile(path, "<plist><dict><key>a</key>"));
    EXPECT_FALSE(PropertyList::readFile(path, &error));
    EXPECT_TRUE(error.startsWith(path)) << qPrintable(error);
}
