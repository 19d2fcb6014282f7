/*
 * Builds the county and district tables once, in the constructor, from two constant row arrays,
 * and then answers lookups on them. Districts are made first because each county holds a shared
 * pointer to the district at sharedDistrictNumber. Lookups walk the county list in order and
 * return the first match or null. The static getters only read a county's or a district's fields.
 */
#include "helpers/CountyEnum.h"

#include <array>

namespace {

// One district row; its position in districtRows becomes the district number.
struct DistrictRow {
    const char* name;
    const char* key;
};

// Index = district number.
constexpr std::array<DistrictRow, 13> districtRows { {
    { "Hele landet", "hele-landet" },
    { "Østlandet", "ostlandet" },
    { "Oslo og Akershus", "oslo-akershus" },
    { "Innlandet", "innlandet" },
    { "Buskerud og Vestfold", "buskerud-vestfold" },
    { "Telemark", "telemark" },
    { "Sørlandet", "sorlandet" },
    { "Rogaland", "rogaland" },
    { "Hordaland", "hordaland" },
    { "Sogn og Fjordane", "sogn-fjordane" },
    { "Møre og Romsdal", "more-romsdal" },
    { "Trøndelag", "trondelag" },
    { "Nord-Norge", "nord-norge" },
} };

// One county row: the display name and the official number, which becomes the county's isoNumber.
struct CountyRow {
    const char* name;
    std::int32_t number;
};

// The official county numbers; 13 is not used.
constexpr std::array<CountyRow, 19> countyRows { {
    { "Østfold", 1 },
    { "Akershus", 2 },
    { "Oslo", 3 },
    { "Hedmark", 4 },
    { "Oppland", 5 },
    { "Buskerud", 6 },
    { "Vestfold", 7 },
    { "Telemark", 8 },
    { "Aust-Agder", 9 },
    { "Vest-Agder", 10 },
    { "Rogaland", 11 },
    { "Hordaland", 12 },
    { "Sogn og Fjordane", 14 },
    { "Møre og Romsdal", 15 },
    { "Sør-Trøndelag", 16 },
    { "Nord-Trøndelag", 17 },
    { "Nordland", 18 },
    { "Troms", 19 },
    { "Finnmark", 20 },
} };

// All counties share this district.
constexpr int sharedDistrictNumber = 1;

} // namespace

CountyEnum::CountyEnum()
{
    for (std::size_t i = 0; i < districtRows.size(); ++i) {
        // The index doubles as districtNumber, so a district's place in the list equals its
        // number.
        districts.append(std::make_shared<District>(QString::fromUtf8(districtRows[i].name),
                                                    static_cast<std::int32_t>(i),
                                                    QString::fromUtf8(districtRows[i].key)));
    }
    // Looked up after the loop so the list already holds all 13 districts; at() asserts on an
    // index outside the list.
    const auto district = districts.at(sharedDistrictNumber);
    for (const auto& row : countyRows)
        counties.append(std::make_shared<County>(QString::fromUtf8(row.name), district, row.number));
}

std::shared_ptr<County> CountyEnum::getCountyWithName(const QString& name) const
{
    // A linear scan with exact, case-sensitive QString comparison, so "oslo" does not find "Oslo".
    for (const auto& county : counties) {
        if (county->countyName == name)
            return county;
    }
    return nullptr;
}

std::shared_ptr<County> CountyEnum::getCountyForIsoNumber(std::int32_t isoNumber) const
{
    // Number 13 is not in the table, so it returns null like any other unknown number.
    for (const auto& county : counties) {
        if (county->isoNumber == isoNumber)
            return county;
    }
    return nullptr;
}

QString CountyEnum::getCountyNameForCounty(const County& county)
{
    return county.countyName;
}

std::shared_ptr<District> CountyEnum::getDistrictForCounty(const County& county)
{
    return county.district;
}

QString CountyEnum::getDistrictNameForCounty(const County& county)
{
    // Guards against a county made elsewhere with a null district.
    return county.district ? county.district->districtName : QString();
}

QString CountyEnum::getDistrictNameForDistrict(const District& district)
{
    return district.districtName;
}

int CountyEnum::getNumberOfCounties() const
{
    return static_cast<int>(counties.size());
}

int CountyEnum::getNumberOfDistricts() const
{
    return 1;
}

QListIterator<std::shared_ptr<County>> CountyEnum::getEnumerator() const
{
    // QListIterator works on its own copy of the list, so later changes to counties do not show
    // through it.
    return QListIterator<std::shared_ptr<County>>(counties);
}
