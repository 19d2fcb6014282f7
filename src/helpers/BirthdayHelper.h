#pragma once

// The birthday service's single instance. For now it only counts the requests to reschedule the
// birthday notifications; the scheduling itself comes with the birthday rules.
class BirthdayHelper {
public:
    static BirthdayHelper& sharedInstance();

    // Replaces the scheduled birthday notifications by fresh ones for the stored profiles.
    void updateBirthdayLocalPushNotifications();
    int updateCount() const { return updateCount_; }

    void resetForTests() { updateCount_ = 0; }

    BirthdayHelper(const BirthdayHelper&) = delete;
    BirthdayHelper& operator=(const BirthdayHelper&) = delete;

private:
    BirthdayHelper() = default;

    int updateCount_ = 0;
};
