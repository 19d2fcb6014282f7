#pragma once

#include "app/AppConstants.h"
#include "platform/core/Device.h"

#include <QString>

// Sizes, fonts, pictures and fixed texts of the main screen's tiles. Sizes come as an iPad value
// and a phone value; a device that cannot tell its kind counts as a phone.
namespace tile {

inline bool isPad()
{
    return platform::Device::current().isPad();
}

inline double pick(double pad, double phone)
{
    return isPad() ? pad : phone;
}

// The plug box's width for short texts is this plus 32.
inline double plugBaseWidth()
{
    return pick(315, 180);
}

// The plug box's height and its distance from the tile's left and bottom edges.
inline double plugHeight()
{
    return pick(80, 62);
}

inline double plugMargin()
{
    return pick(14, 10);
}

inline const QString& kFontLight = kFontLFTEticaLight;
inline const QString& kFontSemiBold = kFontLFTEticaSemiBold;

// Bundle pictures.
inline const QString kLiveNowImage = QStringLiteral("LiveNowImage");
inline const QString kBirthdayPresentImage = QStringLiteral("BirthdayPresentImage");
inline const QString kAddProfileImage = QStringLiteral("AddProfileTileImage");

// Texts.
inline const QString kLiveOnTVText = QStringLiteral("På TV nå");
inline const QString kNoBroadcastText = QStringLiteral("Ingen sending");
inline const QString kBirthdayGreetingFormat = QStringLiteral("Gratulerer med dagen, %1!");
inline const QString kAddProfileText = QStringLiteral("Lag din egen ZUL Pobbo-side!");

// Layer name of the live tile's dark bottom gradient.
inline const QString kBottomGradientLayerName = QStringLiteral("gradientBottom");

} // namespace tile
