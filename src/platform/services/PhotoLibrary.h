#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::services {

enum class PhotoAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

// The user's photo album: the pictures (JPEG and PNG) of the user's Pictures folder (XDG). The
// album may be used ("authorized") when that folder can be read, else it counts as denied.
// Tests set the status and the folder. Main thread only.
class PhotoLibrary {
public:
    static PhotoAuthorizationStatus authorizationStatus();
    static void setAuthorizationStatusForTesting(std::optional<PhotoAuthorizationStatus> status);

    static QString picturesFolder();
    static void setPicturesFolderForTesting(std::optional<QString> folder);

    // The album's pictures as file paths, newest first; at most `limit`. Empty when the album may
    // not be used.
    static QStringList pictures(int limit = 300);
};

} // namespace platform::services
