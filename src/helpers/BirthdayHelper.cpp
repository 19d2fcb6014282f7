#include "helpers/BirthdayHelper.h"

BirthdayHelper& BirthdayHelper::sharedInstance()
{
    static BirthdayHelper instance;
    return instance;
}

void BirthdayHelper::updateBirthdayLocalPushNotifications()
{
    ++updateCount_;
}

void BirthdayHelper::birthdayUpdatedInDatabase()
{
    ++recomputeCount_;
    updateBirthdayLocalPushNotifications();
}
