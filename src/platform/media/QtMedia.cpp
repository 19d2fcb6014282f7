/*
 * Routes Qt's device lists through enter(), so video output providers are left out before Qt's
 * media integration first starts.
 */
#include "platform/media/QtMedia.h"

#include "platform/media/VideoOutputProviders.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

namespace platform::media::QtMedia {

void enter()
{
    leaveOutVideoOutputProviders();
}

QList<QAudioDevice> audioOutputs()
{
    enter();
    return QMediaDevices::audioOutputs();
}

QList<QCameraDevice> videoInputs()
{
    enter();
    return QMediaDevices::videoInputs();
}

} // namespace platform::media::QtMedia
