/*
 * Reads a legal-age text as the number formed by its leading digits, and builds the hiding check
 * and the display text on that number.
 */
#include "catalogue/demo/AgeRating.h"

namespace catalogue::demo {

int ageRating(const QString& legalAge)
{
    const QString text = legalAge.trimmed();
    int digits = 0;
    // At most three digits are read: "12A" gives 12, "1234" gives 123, and " 6 " gives 6 after
    // trimming.
    while (digits < text.size() && digits < 3 && text[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : text.left(digits).toInt();
}

bool isHiddenByAgeLimit(const QString& legalAge, int viewerAgeLimit)
{
    // With a limit of 12, "12" and "15" are hidden while "9" and "A" are not; a limit of 0 hides
    // nothing.
    return viewerAgeLimit > 0 && ageRating(legalAge) >= viewerAgeLimit;
}

QString legalAgeDisplayValue(const QString& legalAge)
{
    const int rating = ageRating(legalAge);
    return rating == 0 ? QString("Tillatt for alle") : QString("%1 år").arg(rating);
}

}  // namespace catalogue::demo
