#pragma once

#include <QString>

namespace catalogue::demo {

// A "legalAge" as a number: its leading digits ("6", "12"); 0 for "A", the empty text and any
// text that does not begin with a digit.
int ageRating(const QString& legalAge);
// Whether a viewer with the age limit `viewerAgeLimit` must not see a programme rated
// `legalAge`: the limit is set (above 0) and the rating reaches it. "A" is never hidden.
bool isHiddenByAgeLimit(const QString& legalAge, int viewerAgeLimit);
// The rating as shown to the user: "Tillatt for alle", "6 år".
QString legalAgeDisplayValue(const QString& legalAge);

}  // namespace catalogue::demo
