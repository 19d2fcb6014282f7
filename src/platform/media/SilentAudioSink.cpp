#include "platform/media/SilentAudioSink.h"

#include <gst/gst.h>

#include <utility>
#include <vector>

namespace platform::media {

namespace {
// The sinks taken out of the automatic choice, with the rank each had.
std::vector<std::pair<GstPluginFeature*, guint>> skipped;
bool skipping = false;
}

void SilentAudioSink::followSoundOutputs(bool machineHasSoundOutput)
{
    if (machineHasSoundOutput == !skipping)
        return;
    if (!machineHasSoundOutput) {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return;
        // Listed from the registry: no plug-in is loaded to find them.
        GList* sinks = gst_element_factory_list_get_elements(
            GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
        for (GList* item = sinks; item; item = item->next) {
            auto* feature = GST_PLUGIN_FEATURE(item->data);
            skipped.emplace_back(GST_PLUGIN_FEATURE(gst_object_ref(feature)), gst_plugin_feature_get_rank(feature));
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
        }
        gst_plugin_feature_list_free(sinks);
        skipping = true;
        return;
    }
    for (auto& [feature, rank] : skipped) {
        gst_plugin_feature_set_rank(feature, rank);
        gst_object_unref(feature);
    }
    skipped.clear();
    skipping = false;
}

bool SilentAudioSink::soundSystemsSkipped()
{
    return skipping;
}

} // namespace platform::media
