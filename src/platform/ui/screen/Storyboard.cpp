/*
 * Keeps one registry for the whole process, holding scene factories, initial scenes and segues,
 * and makes screens from it. Factories are keyed by storyboard and scene, and segues by
 * storyboard, source scene and identifier. A segue lookup falls back to the entry registered under
 * an empty source scene. instantiate stamps each screen it makes with its storyboard and scene,
 * which is what later lets that screen's performSegue find the segues of its own scene. Every
 * failed lookup logs a warning on lcUi and returns null or an empty destination.
 */
#include "platform/ui/screen/Storyboard.h"

#include "platform/ui/window/UiLog.h"

#include <map>
#include <tuple>
#include <utility>

namespace platform::ui {

namespace {

struct SegueEntry {
    QString destination;
    bool animated = true;
};

struct Registry {
    std::map<std::pair<QString, QString>, Storyboard::Factory> factories;
    std::map<QString, QString> initialScenes;
    std::map<std::tuple<QString, QString, QString>, SegueEntry> segues;
};

// A function-local static is built on first use, so a registration made during static
// initialization in another file still finds a constructed registry.
Registry& registry()
{
    static Registry instance;
    return instance;
}

const SegueEntry* findSegue(const QString& storyboardName, const QString& sourceSceneId, const QString& identifier)
{
    auto& segues = registry().segues;
    // The scene's own entry is tried first, then the storyboard-wide one. Say "next" is registered
    // for "menu" and for "": from "menu" the first find hits; from "settings" it misses and the
    // second find returns the "" entry.
    auto found = segues.find({storyboardName, sourceSceneId, identifier});
    if (found == segues.end())
        found = segues.find({storyboardName, QString(), identifier});
    // The pointer refers to the map's node, which later insertions leave in place; callers use it
    // at once.
    return found == segues.end() ? nullptr : &found->second;
}

} // namespace

void Storyboard::registerScene(const QString& storyboardName, const QString& sceneId, Factory factory)
{
    // operator[] overwrites any earlier factory for the same pair.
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
    // A registered but empty factory is refused like an unknown scene.
    if (found == factories.end() || !found->second) {
        qCWarning(lcUi).noquote() << QStringLiteral("storyboard \"%1\" has no scene \"%2\"").arg(storyboardName, sceneId);
        return nullptr;
    }
    // The factory may return null, which is logged and passed on as null.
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
    // An unknown storyboard yields an empty id, which instantiateInitial treats as having no
    // initial scene; so does an initial scene registered as "".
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

void Storyboard::registerSegue(const QString& storyboardName, const QString& sourceSceneId, const QString& identifier,
                               const QString& destinationSceneId, bool animated)
{
    // A second registration of the same storyboard, source and identifier replaces the first.
    registry().segues[{storyboardName, sourceSceneId, identifier}] = SegueEntry {destinationSceneId, animated};
}

bool Storyboard::hasSegue(const QString& storyboardName, const QString& sourceSceneId, const QString& identifier)
{
    return findSegue(storyboardName, sourceSceneId, identifier) != nullptr;
}

Storyboard::SegueDestination Storyboard::instantiateSegueDestination(const QString& storyboardName,
                                                                     const QString& sourceSceneId,
                                                                     const QString& identifier)
{
    const SegueEntry* segue = findSegue(storyboardName, sourceSceneId, identifier);
    if (!segue) {
        qCWarning(lcUi).noquote() << QStringLiteral("storyboard \"%1\": scene \"%2\" has no segue \"%3\"")
                                         .arg(storyboardName, sourceSceneId, identifier);
        // A default SegueDestination has a null screen, so it converts to false.
        return {};
    }
    SegueDestination destination;
    // The screen can still be null here when the destination scene is unknown; instantiate has
    // logged it, and the result then tests false.
    destination.screen = instantiate(storyboardName, segue->destination);
    destination.animated = segue->animated;
    return destination;
}

} // namespace platform::ui
