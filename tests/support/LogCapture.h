#pragma once

#include <QString>
#include <QStringList>

// Collects every message logged (any category, any level, any thread) while it lives, and hands
// each on to the handler that was there before, so that a test's log still shows in its output.
// One at a time: a second one while one is open ends the test program with a message saying so.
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
};
