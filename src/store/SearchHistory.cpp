/*
 * Follows the byUserProfile relationship back to the owning profile and casts the result to
 * UserProfile.
 */
#include "store/SearchHistory.h"

#include "store/UserProfile.h"

std::shared_ptr<UserProfile> SearchHistory::byUserProfile() const
{
    return std::dynamic_pointer_cast<UserProfile>(relatedOne(QStringLiteral("byUserProfile")));
}
