#pragma once

#include "platform/ui/screen/Screen.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform::ui {

// A segue under way: its name, the screen it leaves from and the screen it opens. Handed to the
// source screen's prepareForSegue before the destination is presented.
class StoryboardSegue {
public:
    StoryboardSegue(QString identifier, std::shared_ptr<Screen> source, std::shared_ptr<Screen> destination)
        : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination))
    {
    }

    QString identifier() const { return identifier_; }
    std::shared_ptr<Screen> source() const { return source_; }
    std::shared_ptr<Screen> destination() const { return destination_; }

private:
    QString identifier_;
    std::shared_ptr<Screen> source_;
    std::shared_ptr<Screen> destination_;
};

// The app's storyboards as code: each scene id of a storyboard maps to a factory that makes a
// new screen of that scene, and each named segue of a scene to the scene it opens. Used on the
// main thread.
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

    // Segues by name. A segue registered for the source scene "" belongs to every scene of the
    // storyboard (a scene's own segue of the same name wins). Performing it presents the
    // destination, animated unless registered otherwise.
    static void registerSegue(const QString& storyboardName, const QString& sourceSceneId, const QString& identifier,
                              const QString& destinationSceneId, bool animated = true);
    static bool hasSegue(const QString& storyboardName, const QString& sourceSceneId, const QString& identifier);

    struct SegueDestination {
        std::shared_ptr<Screen> screen;
        bool animated = true;
        explicit operator bool() const { return bool(screen); }
    };
    // A new screen of the segue's destination scene; empty, with a log line, for an unknown
    // segue or a destination that cannot be made.
    static SegueDestination instantiateSegueDestination(const QString& storyboardName, const QString& sourceSceneId,
                                                        const QString& identifier);
};

} // namespace platform::ui
