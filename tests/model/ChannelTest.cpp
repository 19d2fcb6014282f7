/*
 * Checks Channel: reading its fields and flags from a JSON entry, the defaults toDictionary writes
 * for a blank channel, the loose rule that turns any JSON value into a flag, and equality by
 * channelId.
 */
#include "model/Channel.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Channel, readsFieldsAndBooleans)
{
    const Channel channel(QJsonObject{{"channelId", "zulpobbo"}, {"title", "ZUL Pobbo"},
                                      {"priority", 3}, {"epg", QJsonArray{1}},
                                      {"isLive", true}, {"hasEpg", 1}, {"isDistrictChannel", "YES"},
                                      {"programs", QJsonArray{QJsonObject()}}});
    EXPECT_EQ(channel.channelId(), "zulpobbo");
    EXPECT_EQ(channel.title(), "ZUL Pobbo");
    EXPECT_EQ(channel.priority(), 3.0);
    EXPECT_EQ(channel.epg(), QJsonValue(QJsonArray{1}));
    EXPECT_TRUE(channel.isLive());
    EXPECT_TRUE(channel.hasEpg());
    EXPECT_TRUE(channel.isDistrictChannel());
    EXPECT_FALSE(channel.programs()); // never read from the entry

    // A blank channel writes empty text for each text key, 0 for priority and false for each flag,
    // and the full-object comparison shows that no "programs" key is written.
    EXPECT_EQ(Channel().toDictionary(),
              (QJsonObject{{"channelId", ""}, {"title", ""}, {"mediaUrl", ""}, {"imageId", ""},
                           {"epg", ""}, {"priority", 0}, {"isLive", false}, {"hasEpg", false},
                           {"isDistrictChannel", false}}));
}

TEST(Channel, booleansReadFromAnyJsonType)
{
    // Numeric text counts by its value (" +007" is true, "000" false), "false" and empty text are
    // false, "true" and "yes" are true, and null or an object is false.
    const struct {
        QJsonValue value;
        bool expected;
    } cases[] = {
        {true, true}, {false, false}, {2, true}, {0, false}, {"true", true}, {"yes", true},
        {" +007", true}, {"000", false}, {"false", false}, {"", false}, {QJsonValue::Null, false},
        {QJsonObject(), false},
    };
    // PrintToString uses the QtPrinters overloads, so a failure names the JSON value that was
    // tried.
    for (const auto& c : cases)
        EXPECT_EQ(Channel(QJsonObject{{"isLive", c.value}}).isLive(), c.expected)
            << ::testing::PrintToString(c.value);
}

TEST(Channel, equalityByChannelId)
{
    const Channel a(QJsonObject{{"channelId", "zulpobbo"}, {"title", "A"}});
    const Channel b(QJsonObject{{"channelId", "zulpobbo"}, {"title", "B"}});
    const Channel blank;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == Channel(QJsonObject{{"channelId", "nrk1"}}));
    // A channel without an id matches no other channel, not even another blank one, but it still
    // equals itself.
    EXPECT_FALSE(blank == Channel());
    EXPECT_TRUE(blank == blank);
    EXPECT_TRUE(a.isEqual(QJsonObject{{"channelId", "zulpobbo"}}));
    // isEqual with a dictionary looks only at its "channelId" key, so the same text under another
    // key does not match.
    EXPECT_FALSE(a.isEqual(QJsonObject{{"programId", "zulpobbo"}}));
}

} // namespace
