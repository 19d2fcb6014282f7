// Creating, changing and deleting profiles.

#include "store/DataHandler.h"

#include "helpers/BirthdayHelper.h"
#include "platform/data/ObjectStore.h"
#include "store/UserProfile.h"

#include <QBuffer>

namespace {

// The photo as JPEG at full quality; none for a null image or when it cannot be encoded.
std::optional<QByteArray> jpegData(const QImage& image)
{
    // A null image gives no data, which callers read as no photo.
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    // JPEG at quality 100 into the in-memory buffer; a failed open or encode gives no data.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 100))
        return std::nullopt;
    return data;
}

bool hasBirthday(int day, int month)
{
    // A birthday counts as given only when both parts are 0 or more. Day 12 with month -1 gives
    // false.
    return day >= 0 && month >= 0;
}

} // namespace

// When the default profile is the only one it is filled in place and nothing is inserted;
// otherwise a new profile is added.
void DataHandler::saveNewUserProfileWithImage(const QImage& image, const std::optional<QString>& name, int dayBirthday,
                                              int monthBirthday, const std::optional<QString>& color,
                                              const std::optional<QString>& theme)
{
    // The first real profile takes over the built-in default one, whether or not a caller has
    // made it current, so the child's details always land in a profile.
    if (isCurrentUserDefaultUser()) {
        // A copy of the pointer: filling saves and reloads, which replaces the list.
        const UserProfilePtr defaultProfile = userProfilesArray_.first();
        // fillProfile saves and reloads, so the list read above is replaced while this copy keeps
        // the profile alive.
        fillProfile(defaultProfile, image, name, dayBirthday, monthBirthday, color, theme);
        return;
    }
    saveNewDemoUserProfileWithImage(image, name, dayBirthday, monthBirthday, color, theme);
}

void DataHandler::saveNewUserProfile(const UserProfilePtr& profile)
{
    if (!profile)
        return;
    // The stored bytes are decoded with QImage::fromData and later encoded as JPEG again. An unset
    // birthday part is passed as -1.
    const QImage image = profile->image() ? QImage::fromData(*profile->image()) : QImage();
    saveNewUserProfileWithImage(image, profile->name(), profile->dayBirthday().value_or(-1),
                                profile->monthBirthday().value_or(-1), profile->color(), profile->theme());
}

void DataHandler::saveNewDemoUserProfileWithImage(const QImage& image, const std::optional<QString>& name,
                                                  int dayBirthday, int monthBirthday,
                                                  const std::optional<QString>& color,
                                                  const std::optional<QString>& theme)
{
    // The result is not used: without a store nothing is inserted, but the birthday notice and the
    // save still run.
    insertProfile(image, name, dayBirthday, monthBirthday, color, theme);
    // The new profile is not listed before the reload, so its notification comes with the next
    // rescheduling.
    if (hasBirthday(dayBirthday, monthBirthday))
        BirthdayHelper::sharedInstance().birthdayUpdatedInDatabase();
    // The reload lists the new profile.
    saveEntity();
}

DataHandler::UserProfilePtr DataHandler::insertProfile(const QImage& image, const std::optional<QString>& name,
                                                      int dayBirthday, int monthBirthday,
                                                      const std::optional<QString>& color,
                                                      const std::optional<QString>& theme)
{
    if (!store_)
        return nullptr;
    // Answers null when the store hands back an object that is not a UserProfile.
    auto profile = std::dynamic_pointer_cast<UserProfile>(store_->insert(UserProfile::entity()));
    if (!profile)
        return nullptr;
    // No data from jpegData leaves the new profile without a photo.
    profile->setImage(jpegData(image));
    profile->setName(name);
    // -1 is stored as it is, since the fields take the int unchanged.
    profile->setDayBirthday(dayBirthday);
    profile->setMonthBirthday(monthBirthday);
    profile->setColor(color);
    profile->setTheme(theme);
    return profile;
}

void DataHandler::fillProfile(const UserProfilePtr& profile, const QImage& image, const std::optional<QString>& name,
                              int dayBirthday, int monthBirthday, const std::optional<QString>& color,
                              const std::optional<QString>& theme)
{
    // As a photo change, a rename, a birthday change, a colour choice and a theme change in one.
    writeImage(*profile, image);
    profile->setName(name);
    writeBirthday(*profile, dayBirthday, monthBirthday);
    profile->setColor(color);
    writeTheme(*profile, theme);
    saveEntity();
}

void DataHandler::writeImage(UserProfile& profile, const QImage& image)
{
    const std::optional<QByteArray> data = jpegData(image);
    // Only an encoding failure returns early, without counting. A null image goes on: the photo is
    // cleared and the change is still counted.
    if (!image.isNull() && !data)
        return; // could not be encoded: the old photo stays
    profile.setImage(data);
    // An unset counter counts from 0, so the first change stores 1.
    profile.setNumberOfProfileImageChanges(profile.numberOfProfileImageChanges().value_or(0) + 1);
}

void DataHandler::writeTheme(UserProfile& profile, const std::optional<QString>& theme)
{
    profile.setTheme(theme);
    // Counted on every call, even when the theme is the same or none.
    profile.setNumberOfThemeChanges(profile.numberOfThemeChanges().value_or(0) + 1);
}

void DataHandler::writeBirthday(UserProfile& profile, int day, int month)
{
    profile.setDayBirthday(day);
    profile.setMonthBirthday(month);
    // The birthday service is told after every write, including -1 values.
    BirthdayHelper::sharedInstance().birthdayUpdatedInDatabase();
}

void DataHandler::updateUserProfile(const UserProfilePtr& profile)
{
    // The caller edited the stored object itself; a deleted profile takes no writes and must
    // not come back.
    if (!profile || profile->isDeleted())
        return;
    // Only the birthday notice and the save happen here; the caller has already changed the
    // fields.
    BirthdayHelper::sharedInstance().birthdayUpdatedInDatabase();
    saveEntity();
}

void DataHandler::deleteUserProfile(const UserProfilePtr& profile)
{
    // contains compares pointers, so only an object from the last loaded list is deleted.
    if (profile && userProfilesArray_.contains(profile))
        deleteProfile(profile);
}

void DataHandler::deleteUserProfileAtIndex(unsigned index)
{
    // The reload comes first so the index refers to the freshest list; an index past its end
    // deletes nothing.
    loadData();
    if (index < unsigned(userProfilesArray_.size()))
        deleteProfile(userProfilesArray_.at(index));
}

void DataHandler::deleteProfile(const UserProfilePtr& profile)
{
    if (!store_)
        return;
    // The profile's episode lists go with it.
    store_->remove(profile);
    // The current profile is cleared so later writes to the current profile change nothing instead
    // of touching a deleted object.
    if (currentUserProfile_ == profile)
        currentUserProfile_.reset();
    // The reload drops the deleted profile from the list.
    saveEntity();
}

void DataHandler::updateImage(const QImage& image)
{
    // Without a current profile nothing is written, but the save and reload still run.
    if (currentUserProfile_)
        writeImage(*currentUserProfile_, image);
    saveEntity();
}

void DataHandler::updateName(const std::optional<QString>& name)
{
    if (currentUserProfile_)
        currentUserProfile_->setName(name);
    saveEntity();
}

void DataHandler::updateBirthdayWithDay(int day, int month)
{
    if (currentUserProfile_)
        writeBirthday(*currentUserProfile_, day, month);
    saveEntity();
}

void DataHandler::updateColor(const std::optional<QString>& color)
{
    if (currentUserProfile_)
        currentUserProfile_->setColor(color);
    saveEntity();
}

void DataHandler::updateTheme(const std::optional<QString>& theme)
{
    if (currentUserProfile_)
        writeTheme(*currentUserProfile_, theme);
    saveEntity();
}

void DataHandler::setSubitlesEnabled(bool enabled)
{
    if (currentUserProfile_)
        currentUserProfile_->setIsSubtitlesOn(enabled);
    saveEntity();
}

void DataHandler::setBlockedProgramsAge(int age)
{
    if (currentUserProfile_)
        currentUserProfile_->setBlockedProgramsAge(age);
    saveEntity();
}

void DataHandler::setActualCelebratedBirthday(const std::optional<QDateTime>& date)
{
    if (currentUserProfile_)
        currentUserProfile_->setActualDateToCelebrateBirthday(date);
    saveEntity();
}

void DataHandler::setLastBirthdayThemeOverride(const std::optional<QDateTime>& date)
{
    if (currentUserProfile_)
        currentUserProfile_->setLastBirthdayThemeOverride(date);
    saveEntity();
}

int DataHandler::getBlockedProgramsAge() const
{
    // An unset age and a missing current profile both read as 0.
    return currentUserProfile_ ? currentUserProfile_->blockedProgramsAge().value_or(0) : 0;
}

std::optional<QDateTime> DataHandler::getLastBirthdayThemeOverride() const
{
    return currentUserProfile_ ? currentUserProfile_->lastBirthdayThemeOverride() : std::nullopt;
}

std::optional<QDateTime> DataHandler::getActualBirthdayCelebrated() const
{
    return currentUserProfile_ ? currentUserProfile_->actualDateToCelebrateBirthday() : std::nullopt;
}
