#pragma once

#include "helpers/District.h"

#include <QString>

#include <cstdint>
#include <memory>

// A Norwegian county with its official number and its district.
class County {
public:
    County(QString countyName, std::shared_ptr<District> district, std::int32_t isoNumber)
        : countyName(std::move(countyName)), district(std::move(district)), isoNumber(isoNumber) {}

    QString countyName;
    std::shared_ptr<District> district;
    QString ditID; // kept for the record's shape; nothing sets it
    std::int32_t isoNumber = 0;
};
