#pragma once

namespace platform::ui {

// An event from outside the app's own screen: the lock screen's or the headset's play controls.
// The subtype values are the platform's numbers, which the app's handlers match on.
struct RemoteControlEvent {
    enum class Type { None, Touches, Motion, RemoteControl };
    enum class Subtype {
        None = 0,
        Play = 100,
        Pause = 101,
        Stop = 102,
        TogglePlayPause = 103,
        NextTrack = 104,
        PreviousTrack = 105,
        BeginSeekingBackward = 106,
        EndSeekingBackward = 107,
        BeginSeekingForward = 108,
        EndSeekingForward = 109,
    };

    Type type = Type::None;
    Subtype subtype = Subtype::None;

    bool operator==(const RemoteControlEvent& other) const = default;
};

} // namespace platform::ui
