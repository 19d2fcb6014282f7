#pragma once

#include <QString>
#include <QStringList>

// The receiver id of the casting service: the one chosen in the user defaults, else the first
// built-in id. The built-in ids are settings ("castReceiverIdTest", "castReceiverIdDev",
// "castReceiverIdProd"), values known only to the casting service.
class BackendSettings {
public:
    static inline const QString receiverIdDefaultsKey = QStringLiteral("receiverId");

    // The stored id; without one the first built-in id, stored at once. Empty (and nothing
    // stored) when neither exists.
    static QString receiverId();
    // The three built-in ids, test, dev and prod; a missing setting reads as empty text.
    static QStringList receiverIds();
    // "test", "dev", "prod".
    static QStringList receiverIdDescriptions();
};
