#pragma once

#include "helpers/County.h"
#include "helpers/District.h"

#include <QList>
#include <QListIterator>
#include <QString>

#include <cstdint>
#include <memory>

// The built-in table of Norway's counties (named as the reverse geocoder names them) and the
// broadcasting districts.
class CountyEnum {
public:
    CountyEnum();

    QList<std::shared_ptr<County>> counties;     // 19
    QList<std::shared_ptr<District>> districts;  // 13, numbered 0 to 12

    // The first county with that name or number; null when none.
    std::shared_ptr<County> getCountyWithName(const QString& name) const;
    std::shared_ptr<County> getCountyForIsoNumber(std::int32_t isoNumber) const;

    static QString getCountyNameForCounty(const County& county);
    static std::shared_ptr<District> getDistrictForCounty(const County& county);
    // Empty when the county has no district.
    static QString getDistrictNameForCounty(const County& county);
    static QString getDistrictNameForDistrict(const District& district);

    int getNumberOfCounties() const;
    // Every county refers to one district, so one is in use.
    int getNumberOfDistricts() const;
    QListIterator<std::shared_ptr<County>> getEnumerator() const;
};
