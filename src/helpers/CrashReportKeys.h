#pragma once

#include <QString>

// The crash reporter's custom keys, set through Tools by their owners (spellings as the crash
// reports have always carried them).
inline const QString kClassNameCrashKey = QStringLiteral("Class_Name");
inline const QString kProgramIdCrashKey = QStringLiteral("Program_ID");
inline const QString kIsOnDemandProgramCrashKey = QStringLiteral("is_ondemand_porgram");
inline const QString kIsAirPlayOnCrashKey = QStringLiteral("is_AirPlay_On");
inline const QString kIsNorwegianIpCrashKey = QStringLiteral("is_Norwegian_Ip");
inline const QString kNumberOfOceanProgramsCrashKey = QStringLiteral("number_Of_Ocean_Programs");
inline const QString kNumberOfProfilesCrashKey = QStringLiteral("number_Of_Profiles");
