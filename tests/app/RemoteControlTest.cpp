#include "AppDelegateFixture.h"

using platform::ui::RemoteControlEvent;
using Subtype = RemoteControlEvent::Subtype;

namespace {

class RemoteControl : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        app.launch();
    }

    QStringList commandsFor(Subtype subtype, bool external, bool playing,
                            RemoteControlEvent::Type type = RemoteControlEvent::Type::RemoteControl)
    {
        auto& player = ZULPlayer::sharedPlayer();
        player.resetForTests();
        player.setExternalPlaybackActiveForTests(external);
        player.setPlayingForTests(playing);
        app.deliverRemoteControlEvent({type, subtype});
        return player.commands();
    }
};

} // namespace

TEST_F(RemoteControl, DuringExternalPlaybackEachSubtypeMapsToItsCommand)
{
    struct Case {
        Subtype subtype;
        bool playing;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {Subtype::Play, false, {"play"}},
        {Subtype::Pause, true, {"pause"}},
        {Subtype::Stop, true, {}},
        {Subtype::TogglePlayPause, true, {"pause"}},
        {Subtype::TogglePlayPause, false, {"play"}},
        {Subtype::NextTrack, true, {"seekForwards"}},
        {Subtype::PreviousTrack, true, {"seekBackwards"}},
        {Subtype::BeginSeekingBackward, true, {"seekBackwards"}},
        {Subtype::EndSeekingBackward, true, {}},
        {Subtype::BeginSeekingForward, true, {"seekForwards"}},
        {Subtype::EndSeekingForward, true, {}},
        {Subtype::None, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.subtype));
        SCOPED_TRACE(c.playing);
        EXPECT_EQ(commandsFor(c.subtype, true, c.playing), c.expected);
    }
}

TEST_F(RemoteControl, WithoutExternalPlaybackOrOfAnotherTypeNothingReachesThePlayer)
{
    for (Subtype subtype : {Subtype::Play, Subtype::Pause, Subtype::TogglePlayPause, Subtype::NextTrack}) {
        SCOPED_TRACE(int(subtype));
        EXPECT_EQ(commandsFor(subtype, false, false), QStringList{});
        EXPECT_EQ(commandsFor(subtype, true, false, RemoteControlEvent::Type::Motion), QStringList{});
    }
}
