/*
 * Keeps one process-wide registry, built on first use, that maps each (storyboard, scene id) pair
 * to a factory and each storyboard to its initial scene id. Registering stores or overwrites an
 * entry. Instantiating looks up the pair, calls its factory and stamps the new screen with its
 * storyboard and scene through setScene. instantiateInitial feeds initialSceneId into instantiate,
 * so a storyboard needs both setInitialScene and a factory registered for that scene.
 */
#include "platform/ui/Storyboard.h"

#include "platform/ui/UiLog.h"

#include <map>
#include <utility>

namespace platform::ui {

namespace {

struct Registry {
    std::map<std::pair<QString, QString>, Storyboard::Factory> factories;
    std::map<QString, QString> initialScenes;
};

Registry& registry()
{
    // A function-local static is built on its first call, so registrations made from other static
    // initialisers never find the maps unconstructed.
    static Registry instance;
    return instance;
}

} // namespace

void Storyboard::registerScene(const QString& storyboardName, const QString& sceneId, Factory factory)
{
    registry().factories[{storyboardName, sceneId}] = std::move(factory);
}

bool Storyboard::hasScene(const QString& storyboardName, const QString& sceneId)
{
    return registry().factories.count({storyboardName, sceneId}) != 0;
}

std::shared_ptr<Screen> Storyboard::instantiate(const QString& storyboardName, const QString& sceneId)
{
    auto& factories = registry().factories;
    auto found = factories.find({storyboardName, sceneId});
    // A registered but empty std::function also counts as unknown, so hasScene can answer true for
    // a pair that still yields null here.
    if (found == factories.end() || !found->second) {
        qCWarning(lcUi).noquote() << QStringLiteral("storyboard \"%1\" has no scene \"%2\"").arg(storyboardName, sceneId);
        return nullptr;
    }
    auto screen = found->second();
    if (!screen) {
        qCWarning(lcUi).noquote()
            << QStringLiteral("storyboard \"%1\": the factory of scene \"%2\" made no screen").arg(storyboardName, sceneId);
        return nullptr;
    }
    screen->setScene(storyboardName, sceneId);
    return screen;
}

void Storyboard::setInitialScene(const QString& storyboardName, const QString& sceneId)
{
    registry().initialScenes[storyboardName] = sceneId;
}

QString Storyboard::initialSceneId(const QString& storyboardName)
{
    // An unknown storyboard yields an empty QString, which instantiateInitial reads as having no
    // initial scene.
    return registry().initialScenes.count(storyboardName) ? registry().initialScenes.at(storyboardName) : QString();
}

std::shared_ptr<Screen> Storyboard::instantiateInitial(const QString& storyboardName)
{
    const QString sceneId = initialSceneId(storyboardName);
    if (sceneId.isEmpty()) {
        qCWarning(lcUi).noquote() << QStringLiteral("storyboard \"%1\" has no initial scene").arg(storyboardName);
        return nullptr;
    }
    return instantiate(storyboardName, sceneId);
}

} // namespace platform::ui
