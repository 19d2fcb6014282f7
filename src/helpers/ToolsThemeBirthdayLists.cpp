// The day and month lists of the birthday pickers, and the correction of a picked date that
// cannot exist.

#include "helpers/Tools.h"

QStringList Tools::getDaysArray()
{
    QStringList days;
    for (int day = 1; day <= 31; ++day)
        days.append(QString::number(day));
    return days;
}

QStringList Tools::getMonthsArray()
{
    return {QStringLiteral("januar"), QStringLiteral("februar"), QStringLiteral("mars"), QStringLiteral("april"),
            QStringLiteral("mai"), QStringLiteral("juni"), QStringLiteral("juli"), QStringLiteral("august"),
            QStringLiteral("september"), QStringLiteral("oktober"), QStringLiteral("november"),
            QStringLiteral("desember")};
}

int Tools::validateBirthdayWithDayIndex(int dayIndex, int monthIndex)
{
    // The birthday has no year, so 29 February is always a valid choice.
    constexpr int february = 1;
    if (dayIndex > 28 && monthIndex == february)
        return 28;
    constexpr int april = 3, june = 5, september = 8, november = 10;
    const bool thirtyDayMonth =
        monthIndex == april || monthIndex == june || monthIndex == september || monthIndex == november;
    if (dayIndex == 30 && thirtyDayMonth)
        return 29;
    return -1;
}
