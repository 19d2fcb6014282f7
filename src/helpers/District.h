#pragma once

#include <QString>

#include <cstdint>

// A broadcasting district of the county table.
class District {
public:
    District(QString districtName, std::int32_t districtNumber, QString districtRSSURLPart)
        : districtName(std::move(districtName)), districtNumber(districtNumber),
          districtRSSURLpart(std::move(districtRSSURLPart)) {}

    QString districtName;
    std::int32_t districtNumber = 0;
    QString districtRSSURLpart; // lower-case key of the district
};
