/*
 * Sets to none the rank of each GStreamer device provider listing video sinks but neither audio
 * nor sources, once per process, so device monitors skip it.
 */
#include "platform/media/VideoOutputProviders.h"

#include <gst/gst.h>

#include <mutex>

namespace platform::media {

namespace {

bool listsOnlyVideoOutputs(GstDeviceProviderFactory* factory)
{
    // A provider that also lists audio, or any source, keeps its rank.
    return gst_device_provider_factory_has_classes(factory, "Video/Sink")
        && !gst_device_provider_factory_has_classes(factory, "Audio")
        && !gst_device_provider_factory_has_classes(factory, "Source");
}

} // namespace

void leaveOutVideoOutputProviders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // If GStreamer cannot start, nothing changes, and since the once flag is spent, no later
        // call retries.
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return;
        // A monitor starts the providers of a rank from marginal up.
        GList* providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
        for (GList* item = providers; item; item = item->next) {
            auto* factory = GST_DEVICE_PROVIDER_FACTORY(item->data);
            if (listsOnlyVideoOutputs(factory))
                gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
        }
        gst_plugin_feature_list_free(providers);
    });
}

} // namespace platform::media
