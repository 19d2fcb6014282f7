/*
 * Plays bundle sounds through self-deleting QSoundEffect objects and records each request with its
 * time and whether it reached an audio output.
 */
#include "platform/services/SystemSound.h"

#include "platform/core/Bundle.h"
#include "platform/core/MainLoop.h"
#include "platform/media/QtMedia.h"

#include <QLoggingCategory>
#include <QAudioDevice>
#include <QSoundEffect>
#include <QUrl>

namespace platform::services {

namespace {
Q_LOGGING_CATEGORY(lcSound, "pobbo.sound")
}

SystemSound& SystemSound::shared()
{
    static SystemSound sound;
    return sound;
}

SystemSound::SystemSound() = default;
SystemSound::~SystemSound() = default;

void SystemSound::playSound(const QString& name, const QString& type)
{
    // The time is taken when the request comes in, before the bundle lookup.
    Request request{name, type, MainLoop::nowSeconds(), false};
    const QString path = Bundle::main().pathForResource(name, type);
    if (path.isEmpty())
        qCInfo(lcSound).noquote() << QStringLiteral("no sound \"%1.%2\" in the bundle").arg(name, type);
    else if (outputEnabled_)
        request.played = play(path);
    // The request is recorded whether it was missing, muted or played.
    requests_.push_back(request);
}

bool SystemSound::play(const QString& path)
{
    // With no audio output the request is recorded as not played.
    if (media::QtMedia::audioOutputs().isEmpty())
        return false;
    // The effect deletes itself once it has played (or failed to load).
    auto* effect = media::QtMedia::make<QSoundEffect>().release();
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        // Playing turns false while the source is still loading, which is ignored, so the effect
        // is not deleted before it has played.
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(path));
    // A loop count of 1 plays the sound once.
    effect->setLoopCount(1);
    effect->play();
    return true;
}

} // namespace platform::services
