#pragma once

#include "model/JsonValueReaders.h"
#include "model/RecoverableJsonObject.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One entry of the channel list. The catalogue client keeps its channel entry as a raw
// dictionary, so nothing builds a Channel today; the class is kept so the channel list can be
// mapped by name like the other model objects.
class Channel final : public RecoverableJsonObject
{
public:
    Channel() = default;
    explicit Channel(const QJsonObject& dictionary) { initFromDictionary(dictionary); }
    static Channel fromDictionary(const QJsonObject& dictionary) { return Channel(dictionary); }

    // Takes "channelId", "title", "mediaUrl", "imageId", "epg" and "priority" as they come and
    // "isLive", "hasEpg" and "isDistrictChannel" as booleans; programs and liveBuffer are not read.
    void initFromDictionary(const QJsonObject& dictionary) override;
    // Those 9 keys; missing text and epg become empty text, a missing priority 0.
    QJsonObject toDictionary() const override;
    QString className() const override { return QStringLiteral("Channel"); }

    // Equal to itself, to another channel when both channelIds are present text and the same,
    // and to a dictionary whose "channelId" is text equal to this channel's channelId.
    bool isEqual(const RecoverableJsonObject& other) const override;
    bool isEqual(const QJsonValue& dictionary) const;
    bool operator==(const Channel& other) const { return isEqual(other); }

    std::optional<QString> channelId() const { return JsonValueReaders::readText(channelId_); }
    void setChannelId(std::optional<QString> v) { channelId_ = JsonValueReaders::fromOptional(v); }
    std::optional<QString> title() const { return JsonValueReaders::readText(title_); }
    void setTitle(std::optional<QString> v) { title_ = JsonValueReaders::fromOptional(v); }
    std::optional<QString> mediaUrl() const { return JsonValueReaders::readText(mediaUrl_); }
    void setMediaUrl(std::optional<QString> v) { mediaUrl_ = JsonValueReaders::fromOptional(v); }
    std::optional<QString> imageId() const { return JsonValueReaders::readText(imageId_); }
    void setImageId(std::optional<QString> v) { imageId_ = JsonValueReaders::fromOptional(v); }
    std::optional<double> priority() const { return JsonValueReaders::readNumber(priority_); }
    void setPriority(std::optional<double> v) { priority_ = JsonValueReaders::fromOptional(v); }
    QJsonValue epg() const { return epg_; }
    void setEpg(const QJsonValue& v) { epg_ = v; }

    bool isLive() const { return isLive_; }
    void setIsLive(bool v) { isLive_ = v; }
    bool hasEpg() const { return hasEpg_; }
    void setHasEpg(bool v) { hasEpg_ = v; }
    bool isDistrictChannel() const { return isDistrictChannel_; }
    void setIsDistrictChannel(bool v) { isDistrictChannel_ = v; }

    std::optional<QJsonArray> programs() const { return programs_; }
    void setPrograms(std::optional<QJsonArray> v) { programs_ = std::move(v); }
    std::optional<QJsonArray> liveBuffer() const { return liveBuffer_; }
    void setLiveBuffer(std::optional<QJsonArray> v) { liveBuffer_ = std::move(v); }

private:
    QJsonValue channelId_ = JsonValueReaders::unset();
    QJsonValue title_ = JsonValueReaders::unset();
    QJsonValue mediaUrl_ = JsonValueReaders::unset();
    QJsonValue imageId_ = JsonValueReaders::unset();
    QJsonValue priority_ = JsonValueReaders::unset();
    QJsonValue epg_ = JsonValueReaders::unset();
    bool isLive_ = false;
    bool hasEpg_ = false;
    bool isDistrictChannel_ = false;
    std::optional<QJsonArray> programs_;
    std::optional<QJsonArray> liveBuffer_;
};
