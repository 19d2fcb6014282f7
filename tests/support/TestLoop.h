#pragma once

#include <QDateTime>

#include <functional>

// Puts the main loop on a virtual clock for the life of the object. Timers, delayed calls and
// animations only run when the test advances time; real I/O is waited on with runUntil.
class TestLoop {
public:
    // Default start: Monday 2026-01-12 10:00 UTC.
    explicit TestLoop(const QDateTime& start = defaultStart());
    ~TestLoop();

    TestLoop(const TestLoop&) = delete;
    TestLoop& operator=(const TestLoop&) = delete;

    static QDateTime defaultStart();

    QDateTime now() const;
    void setNow(const QDateTime& time);

    // Moves the clock forward, running every timer and delayed call that falls due on the way
    // in time order (and the work they post), then leaves the clock at now + seconds.
    void advance(double seconds);
    // Runs work posted to the main thread, without moving the clock.
    void drainPosted();
    // Processes real events (network, player, background completions) until `done` holds or
    // `realTimeoutSeconds` of wall time pass. Returns whether `done` held.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 5.0);
    // The same, for code that has no test loop of its own (the clock is left as it is).
    static bool processEventsUntil(const std::function<bool()>& done, double realTimeoutSeconds = 5.0);
};
