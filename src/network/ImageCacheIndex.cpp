#include "network/ImageCacheIndex.h"

#include "platform/core/PropertyList.h"

#include <algorithm>

namespace ImageCacheIndex {

bool canIndex(const QString& imageId)
{
    return platform::PropertyList::canHoldText(imageId);
}

bool imageWidthIsCloseEnough(int width, int specifiedWidth)
{
    const float lower = static_cast<float>(specifiedWidth) * 0.9f;
    const float upper = static_cast<float>(specifiedWidth) * 1.1f;
    const float cached = static_cast<float>(width);
    return cached > lower && cached < upper;
}

void usedImage(ImageUsageList& usage, const QString& imageId, int width)
{
    const ImageUse use { imageId, width };
    usage.removeAll(use);
    usage.prepend(use);
}

void forgetImage(ImageUsageList& usage, const QString& imageId, int width)
{
    usage.removeAll(ImageUse { imageId, width });
}

ImageUsageList resyncLastUsedObjects(const ImageIndex& index)
{
    ImageUsageList usage;
    for (auto id = index.constBegin(); id != index.constEnd(); ++id) {
        for (auto width = id->constBegin(); width != id->constEnd(); ++width)
            usage.append(ImageUse { id.key(), width.key() });
    }
    return usage;
}

Cleaned cleanCache(const ImageIndex& index, const ImageUsageList& usage, int keep)
{
    qsizetype kept = keep;
    // A short list gives up only its least recent picture.
    if (usage.size() < kept)
        kept = std::max<qsizetype>(usage.size() - 1, 0);

    Cleaned cleaned;
    const ImageUsageList recent = usage.mid(0, kept);
    for (const ImageUse& use : recent) {
        const ImageWidthFiles widths = index.value(use.glimmerId);
        const auto file = widths.constFind(use.width);
        if (file != widths.constEnd())
            cleaned.index[use.glimmerId].insert(use.width, file.value());
        else
            cleaned.resynced = true;
    }
    // A listed picture the index does not hold means the list no longer describes the cache:
    // start again from what the index keeps, giving up the order.
    cleaned.usage = cleaned.resynced ? resyncLastUsedObjects(cleaned.index) : recent;
    return cleaned;
}

} // namespace ImageCacheIndex
