/*
 * Checks RecoverableJsonObject::create, which builds a Program, Series or Channel from an exact
 * class name and a JSON entry and returns a base-class pointer. The file also checks
 * isRecoverableClass and that objects of different classes never compare equal.
 */
#include "model/Channel.h"
#include "model/Program.h"
#include "model/RecoverableJsonObject.h"
#include "model/Series.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(RecoverableJsonObject, buildsEachModelClassByName)
{
    const QJsonObject entry{{"programId", "p1"}, {"seriesId", "s1"}, {"channelId", "c1"},
                            {"title", "Tittel"}};

    // dynamic_pointer_cast gives null if create built another class, so ASSERT_TRUE checks the
    // type before it is used.
    const auto program = std::dynamic_pointer_cast<Program>(RecoverableJsonObject::create("Program", entry));
    ASSERT_TRUE(program);
    EXPECT_EQ(program->programId(), "p1");
    EXPECT_EQ(program->className(), "Program");

    const auto series = std::dynamic_pointer_cast<Series>(RecoverableJsonObject::create("Series", entry));
    ASSERT_TRUE(series);
    EXPECT_EQ(series->seriesId(), "s1");

    const auto channel = std::dynamic_pointer_cast<Channel>(RecoverableJsonObject::create("Channel", entry));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->channelId(), "c1");
}

TEST(RecoverableJsonObject, unknownClassNamesYieldNothing)
{
    // Names must match exactly: wrong case, a plural, the base class itself and other class names
    // all give null and count as not recoverable.
    for (const char* name : {"", "program", "Programs", "RecoverableJsonObject", "JSONHelper", "UserProfile"}) {
        EXPECT_EQ(RecoverableJsonObject::create(name, QJsonObject{{"programId", "p1"}}), nullptr) << name;
        EXPECT_FALSE(RecoverableJsonObject::isRecoverableClass(name)) << name;
    }
}

TEST(RecoverableJsonObject, objectsOfDifferentClassesAreNeverEqual)
{
    const QJsonObject entry{{"programId", "x"}, {"channelId", "x"}};
    const auto program = RecoverableJsonObject::create("Program", entry);
    const auto channel = RecoverableJsonObject::create("Channel", entry);
    const auto series = RecoverableJsonObject::create("Series", entry);
    // Program and Channel both hold the id "x" under their own keys, yet isEqual is false across
    // classes in both directions, while a Series still equals itself.
    EXPECT_FALSE(program->isEqual(*channel));
    EXPECT_FALSE(channel->isEqual(*program));
    EXPECT_FALSE(series->isEqual(*program));
    EXPECT_TRUE(series->isEqual(*series));
}

} // namespace
