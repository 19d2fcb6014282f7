#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The media-element service's answer for one media id. Element i of "mediaAssets" is the
// asset of part i, and its "url" the stream of that part; "isLive" marks a live stream. The
// rest of the object (measurement statistics and more) is read by the player's side.
class MediaElement {
public:
    explicit MediaElement(QJsonObject json) : json_(std::move(json)) {}

    // The stream URL of `part`; nullopt when "mediaAssets" is missing, null, not a list or too
    // short, when a negative part is asked for, or when that asset is not an object whose
    // "url" is text.
    std::optional<QString> streamURL(int part) const;
    // "isLive" read as a boolean whatever its JSON type (JsonValueReaders::toBoolean: true,
    // a non-zero number, or text such as "true", "yes" or "1"); false when missing.
    bool isLive() const;

    const QJsonObject& json() const { return json_; }

private:
    QJsonObject json_;
};
