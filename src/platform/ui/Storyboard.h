#pragma once

#include "platform/ui/Screen.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

// The app's storyboards as code: each scene id of a storyboard maps to a factory that makes a
// new screen of that scene. Used on the main thread.
class Storyboard {
public:
    using Factory = std::function<std::shared_ptr<Screen>()>;

    // Registers (or replaces) the factory of a scene.
    static void registerScene(const QString& storyboardName, const QString& sceneId, Factory factory);
    static bool hasScene(const QString& storyboardName, const QString& sceneId);
    // A new screen of that scene, knowing its scene id; null, with a log line naming the
    // storyboard and the scene, when the scene is unknown or its factory made nothing.
    static std::shared_ptr<Screen> instantiate(const QString& storyboardName, const QString& sceneId);

    // The scene a storyboard opens with.
    static void setInitialScene(const QString& storyboardName, const QString& sceneId);
    static QString initialSceneId(const QString& storyboardName);
    static std::shared_ptr<Screen> instantiateInitial(const QString& storyboardName);
};

} // namespace platform::ui
