#pragma once

#include <QString>
#include <QStringList>

#include <QtGlobal>

// Collects every message logged (any category, any level, any thread) while it lives, in place
// of the handler that was there before. One at a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The texts logged so far, of one category when one is named.
    QStringList messages(const char* category = nullptr) const;
    QStringList warnings() const;
    // Whether a message logged so far holds `part`.
    bool contains(const QString& part) const;

private:
    QtMessageHandler previous_;
};
