/*
 * Checks that SilentAudioSink::followSoundOutputs(false) takes every audio sink factory out of
 * GStreamer's choice, and that followSoundOutputs(true) puts each one back. soundSystemSinkRanks
 * takes a snapshot of each audio sink's name and rank. settledAudioSink builds an autoaudiosink
 * and reads which child it picked and whether that child syncs to the clock. The test compares the
 * snapshot taken before with the one taken after the restore, with a repeated false call in
 * between.
 */
#include <gtest/gtest.h>

#include "platform/media/SilentAudioSink.h"

#include <gst/gst.h>

#include <map>
#include <string>

using namespace platform::media;

namespace {

// Keyed by factory name, so the before/after comparison does not depend on list order.
std::map<std::string, guint> soundSystemSinkRanks()
{
    std::map<std::string, guint> ranks;
    // A minimum rank of GST_RANK_NONE lists every factory, including those already demoted, so a
    // demoted sink still shows up with rank 0 instead of vanishing.
    GList* sinks = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_NONE);
    for (GList* item = sinks; item; item = item->next) {
        auto* feature = GST_PLUGIN_FEATURE(item->data);
        ranks[gst_plugin_feature_get_name(feature)] = gst_plugin_feature_get_rank(feature);
    }
    // Frees the list and its features; the names were already copied into std::string keys.
    gst_plugin_feature_list_free(sinks);
    return ranks;
}

// The automatic audio sink brought to READY: the element it settled on.
std::string settledAudioSink(bool* syncsToTheClock)
{
    GstElement* automatic = gst_element_factory_make("autoaudiosink", nullptr);
    if (!automatic)
        return {};
    // autoaudiosink picks and adds its child only on the NULL to READY change, so before this the
    // bin has no element to iterate.
    gst_element_set_state(automatic, GST_STATE_READY);
    std::string chosen;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(automatic));
    GValue child = G_VALUE_INIT;
    // Only the first child is read. With no child the result is an empty string, which fails the
    // "fakesink" comparison.
    if (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&child));
        chosen = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(gst_element_get_factory(element)));
        gboolean sync = FALSE;
        g_object_get(element, "sync", &sync, nullptr);
        *syncsToTheClock = sync;
        g_value_reset(&child);
    }
    g_value_unset(&child);
    gst_iterator_free(children);
    // Returned to NULL before the unref, as GStreamer expects of an element about to be freed.
    gst_element_set_state(automatic, GST_STATE_NULL);
    gst_object_unref(automatic);
    return chosen;
}

} // namespace

TEST(SilentAudioSinkTest, WithoutSoundOutputTheAutomaticSinkIsSilentAtOnceAndGetsItsChoiceBackWithOne)
{
    // gst_init_check reports failure through its result instead of aborting the process.
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    if (!gst_element_factory_find("autoaudiosink"))
        GTEST_SKIP() << "GStreamer's automatic audio sink is not installed here";
    const auto before = soundSystemSinkRanks();

    SilentAudioSink::followSoundOutputs(false);
    EXPECT_TRUE(SilentAudioSink::soundSystemsSkipped());
    for (const auto& [name, rank] : soundSystemSinkRanks())
        EXPECT_EQ(rank, guint(GST_RANK_NONE)) << name << " is still a choice";
    // A silent sink that keeps the sound's clock, so the sound still "plays" in real time.
    bool syncs = false;
    EXPECT_EQ(settledAudioSink(&syncs), "fakesink");
    EXPECT_TRUE(syncs);
    // Told twice, nothing is taken out twice.
    SilentAudioSink::followSoundOutputs(false);

    SilentAudioSink::followSoundOutputs(true);
    EXPECT_FALSE(SilentAudioSink::soundSystemsSkipped());
    // Equal maps mean the same names with the same ranks.
    EXPECT_EQ(soundSystemSinkRanks(), before);
}
