#pragma once

// The birthday service's single instance. For now it only counts the requests it gets; the
// birthday rules and the scheduling of the notifications come later.
class BirthdayHelper {
public:
    static BirthdayHelper& sharedInstance();

    // Replaces the scheduled birthday notifications by fresh ones for the stored profiles.
    void updateBirthdayLocalPushNotifications();
    int updateCount() const { return updateCount_; }

    // A profile's birthday may have changed: recompute for the current profile, which starts
    // with rescheduling the notifications.
    void birthdayUpdatedInDatabase();
    int recomputeCount() const { return recomputeCount_; }

    void resetForTests()
    {
        updateCount_ = 0;
        recomputeCount_ = 0;
    }

    BirthdayHelper(const BirthdayHelper&) = delete;
    BirthdayHelper& operator=(const BirthdayHelper&) = delete;

private:
    BirthdayHelper() = default;

    int updateCount_ = 0;
    int recomputeCount_ = 0;
};
