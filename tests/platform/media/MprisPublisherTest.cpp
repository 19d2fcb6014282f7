/*
 * Tests MprisPublisher on a private D-Bus session bus, seen through an MprisClient. It covers
 * holding the well-known name, publishing NowPlayingInfoCenter's dictionary (with artwork as a PNG
 * file), turning player method calls into numbered commands, moving the Position property forward
 * on TestLoop's virtual clock, and the Can properties taken from an availability callback. The
 * fixture works on the shared publisher and the default centre, so SetUp and TearDown reset both,
 * and TearDown drains posted work so nothing queued runs in the next test.
 */
#include <gtest/gtest.h>

#include "MprisClient.h"
#include "PrivateSessionBus.h"
#include "TestLoop.h"
#include "platform/media/MprisPublisher.h"
#include "platform/media/NowPlayingInfoCenter.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QUrl>

#include <type_traits>
#include <utility>
#include <vector>

using namespace platform::media;

// An artwork read out of the dictionary is a temporary: its picture is then a value, never a
// reference into it.
static_assert(std::is_same_v<decltype(std::declval<NowPlayingArtwork>().image()), QImage>);
// Together the two asserts pin both overloads: a const reference to an artwork may lend its
// picture, and a temporary returns it by value.
static_assert(std::is_same_v<decltype(std::declval<const NowPlayingArtwork&>().image()), const QImage&>);

namespace {

// Interface names that the client's property reads and method calls go to.
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

class MprisOnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test at once when the private bus daemon did not start, and shows its reason.
        ASSERT_TRUE(bus.isRunning()) << bus.failure().toStdString();
        centre.setNowPlayingInfo({});
        // Commands are stored as ints, so each test compares them with plain numbers.
        publisher.setCommandHandler([this](MprisPublisher::Command command) { commands.push_back(int(command)); });
        publisher.setSessionBusAllowed(true);
    }
    void TearDown() override
    {
        // Undoes SetUp and clears the fixture's playing token, so the next test starts Stopped
        // with an empty dictionary.
        publisher.setActive(false);
        publisher.setSessionBusAllowed(false);
        publisher.setCommandHandler(nullptr);
        publisher.setCommandAvailability(nullptr);
        centre.setPlayerPlaying(&playing, false);
        centre.setNowPlayingInfo({});
        loop.drainPosted();
    }

    // Runs the loop for up to 5 seconds until done holds.
    bool waitFor(const std::function<bool()>& done) { return loop.runUntil(done, 5.0); }

    TestLoop loop;
    PrivateSessionBus bus;
    MprisPublisher& publisher = MprisPublisher::shared();
    NowPlayingInfoCenter& centre = NowPlayingInfoCenter::defaultCenter();
    // A standard vector: Qt 6.4's comparison of two empty lists of numbers hands memcmp null
    // pointers, which the sanitized build stops on.
    std::vector<int> commands;
    // Its address is the key setPlayerPlaying files this player under.
    int playing = 0;  // stands for a player of the app
};

TEST_F(MprisOnPrivateBus, TheNameIsHeldWhileTheAppReceivesRemoteControlEvents)
{
    MprisClient client(bus.address());
    ASSERT_TRUE(client.isConnected());
    EXPECT_FALSE(client.isRegistered(MprisPublisher::serviceName));

    // The name is checked right after setActive(true) without waiting, while its release after
    // setActive(false) is waited for.
    publisher.setActive(true);
    EXPECT_EQ(publisher.publishedName(), MprisPublisher::serviceName);
    EXPECT_TRUE(client.isRegistered(MprisPublisher::serviceName));
    EXPECT_EQ(client.property(rootInterface, "Identity").toString(), "Pobbo");
    EXPECT_EQ(client.property(rootInterface, "CanRaise"), false);
    EXPECT_EQ(client.property(rootInterface, "CanQuit"), false);
    // With an empty dictionary the status is Stopped and the track id is the NoTrack path.
    EXPECT_EQ(client.playbackStatus(), "Stopped");
    EXPECT_EQ(client.metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");

    publisher.setActive(false);
    EXPECT_TRUE(publisher.publishedName().isEmpty());
    EXPECT_TRUE(waitFor([&] { return !client.isRegistered(MprisPublisher::serviceName); }));
}

TEST_F(MprisOnPrivateBus, ASecondPlayerHoldingTheNameLeavesTheAppAnInstanceName)
{
    MprisClient other(bus.address());
    // Another connection owns the plain name first, so the publisher takes the instance name built
    // from the process id.
    ASSERT_TRUE(other.registerName(MprisPublisher::serviceName));
    publisher.setActive(true);
    const QString instance = QStringLiteral("org.mpris.MediaPlayer2.pobbo.instance%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(publisher.publishedName(), instance);
    EXPECT_EQ(other.property(rootInterface, "Identity", instance).toString(), "Pobbo");
}

TEST_F(MprisOnPrivateBus, TheInformationIsPublishedWithItsArtworkAsAReadablePicture)
{
    publisher.setActive(true);
    MprisClient client(bus.address());

    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 90));
    centre.setNowPlayingInfo({
        {NowPlayingKey::title, "Bamsens tur"},
        {NowPlayingKey::artist, "ZUL Pobbo"},
        {NowPlayingKey::playbackDuration, 600.5},
        {NowPlayingKey::elapsedPlaybackTime, 12.25},
        {NowPlayingKey::artwork, QVariant::fromValue(NowPlayingArtwork(picture))},
    });
    QVariantMap metadata;
    // Polls until the metadata carries the artwork's URL; the other fields are read from that same
    // snapshot.
    ASSERT_TRUE(waitFor([&] {
        metadata = client.metadata();
        return metadata.contains("mpris:artUrl");
    }));
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Bamsens tur");
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList {"ZUL Pobbo"});
    // Seconds become microseconds: 600.5 s gives 600500000, and 12.25 s of elapsed time gives a
    // Position of 12250000.
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 600500000);
    EXPECT_NE(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    const QUrl artUrl(metadata.value("mpris:artUrl").toString());
    ASSERT_TRUE(artUrl.isLocalFile());
    QImage published;
    // The artwork is a local PNG file, loaded back to compare its size and one pixel's colour with
    // the picture.
    ASSERT_TRUE(published.load(artUrl.toLocalFile(), "PNG"));
    EXPECT_EQ(published.size(), QSize(64, 36));
    EXPECT_EQ(published.pixelColor(5, 5), QColor(200, 40, 90));
    EXPECT_EQ(client.property(playerInterface, "Position").toLongLong(), 12250000);
    EXPECT_GT(client.propertiesChangedCount(), 0);

    // Playing or paused as the app's players are; stopped, and the picture gone, once emptied.
    EXPECT_EQ(client.playbackStatus(), "Paused");
    int token = 0;
    centre.setPlayerPlaying(&token, true);
    EXPECT_TRUE(waitFor([&] { return client.playbackStatus() == "Playing"; }));
    centre.setPlayerPlaying(&token, false);
    // Counted before emptying, so the wait sees a signal caused by the emptying itself.
    const int changes = client.propertiesChangedCount();
    centre.setNowPlayingInfo({});
    EXPECT_TRUE(waitFor([&] { return client.propertiesChangedCount() > changes; }));
    EXPECT_EQ(client.playbackStatus(), "Stopped");
    EXPECT_FALSE(client.metadata().contains("xesam:title"));
    // Emptying the dictionary also deletes the artwork file.
    EXPECT_FALSE(QFile::exists(artUrl.toLocalFile()));
}

TEST_F(MprisOnPrivateBus, ThePlayerMethodsBecomeRemoteControlEvents)
{
    publisher.setActive(true);
    MprisClient client(bus.address());
    struct Case {
        QString method;
        QVariantList arguments;
        std::vector<int> events;
    };
    // Seek becomes two commands, 106 and 107 for a negative offset and 108 and 109 for a positive
    // one. SetPosition and OpenUri become none.
    const QList<Case> cases = {
        {"Play", {}, {100}},
        {"Pause", {}, {101}},
        {"Stop", {}, {102}},
        {"PlayPause", {}, {103}},
        {"Next", {}, {104}},
        {"Previous", {}, {105}},
        {"Seek", {qlonglong(-5000000)}, {106, 107}},
        {"Seek", {qlonglong(5000000)}, {108, 109}},
        {"SetPosition", {QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack")), qlonglong(1)}, {}},
        {"OpenUri", {QString("file:///tmp/x.m3u8")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        commands.clear();
        // Commands are compared right after the call returns, with no extra loop turn.
        ASSERT_TRUE(client.callPlayer(c.method, c.arguments));
        EXPECT_TRUE(QThread::currentThread() == QCoreApplication::instance()->thread());
        EXPECT_EQ(commands, c.events);
    }
}

TEST_F(MprisOnPrivateBus, PositionFollowsThePlayHeadWhilePlayingAndStopsAtTheEnd)
{
    publisher.setActive(true);
    MprisClient client(bus.address());
    const auto position = [&] { return client.property(playerInterface, "Position").toLongLong(); };
    centre.setNowPlayingInfo({{NowPlayingKey::title, "Bamsens tur"},
                              {NowPlayingKey::playbackDuration, 30.0},
                              {NowPlayingKey::elapsedPlaybackTime, 12.25}});
    // Drained so the publisher has taken in the new dictionary before Position is read.
    loop.drainPosted();
    EXPECT_EQ(position(), 12250000);
    // Five virtual seconds pass with no player playing, so the position stays 12.25 s.
    loop.advance(5);
    EXPECT_EQ(position(), 12250000) << "paused: the play head stands";

    centre.setPlayerPlaying(&playing, true);
    loop.drainPosted();
    loop.advance(5);
    // Playing for 5 s moves it from 12.25 s to 17.25 s, or 17250000 µs.
    EXPECT_EQ(position(), 17250000);
    centre.setPlayerPlaying(&playing, false);
    loop.drainPosted();
    loop.advance(5);
    EXPECT_EQ(position(), 17250000);

    // A new place from the app (a seek) counts from now; the end of the programme is the limit.
    centre.setNowPlayingInfo({{NowPlayingKey::title, "Bamsens tur"},
                              {NowPlayingKey::playbackDuration, 30.0},
                              {NowPlayingKey::elapsedPlaybackTime, 25.0}});
    centre.setPlayerPlaying(&playing, true);
    loop.drainPosted();
    loop.advance(2);
    // From the new elapsed time: 25 + 2 = 27 s.
    EXPECT_EQ(position(), 27000000);
    // 25 + 12 = 37 s is held at the 30 s duration, giving 30000000.
    loop.advance(10);
    EXPECT_EQ(position(), 30000000);
}

TEST_F(MprisOnPrivateBus, EachCanPropertySaysWhetherItsCommandWouldActAndChangesAreAnnounced)
{
    bool externalScreen = false;
    // Only Play and Pause act, and only while externalScreen is set.
    publisher.setCommandAvailability([&](MprisPublisher::Command command) {
        return externalScreen && (command == MprisPublisher::Play || command == MprisPublisher::Pause);
    });
    publisher.setActive(true);
    MprisClient client(bus.address());
    const auto can = [&](const char* name) { return client.property(playerInterface, name).toBool(); };
    const char* const names[] = {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"};

    centre.setNowPlayingInfo({{NowPlayingKey::title, "Bamsens tur"}, {NowPlayingKey::elapsedPlaybackTime, 1.0}});
    loop.drainPosted();
    for (const char* name : names)
        EXPECT_FALSE(can(name)) << name;
    EXPECT_TRUE(client.property(playerInterface, "CanControl").toBool());

    // Cleared so that only the changes caused by commandAvailabilityChanged are counted.
    client.clearChanges();
    externalScreen = true;
    publisher.commandAvailabilityChanged();
    ASSERT_TRUE(waitFor([&] { return client.changes().size() >= 2; }));
    // Exactly two changes, CanPause before CanPlay. Properties whose value stayed the same are not
    // announced.
    EXPECT_EQ(client.changes(), (QList<QPair<QString, QVariant>> {{"CanPause", true}, {"CanPlay", true}}));
    EXPECT_TRUE(can("CanPlay"));
    EXPECT_TRUE(can("CanPause"));
    EXPECT_FALSE(can("CanGoNext"));
    EXPECT_FALSE(can("CanSeek"));

    // Asked again with nothing changed, nothing is announced; a change found on a change of the
    // information is.
    client.clearChanges();
    // Called before externalScreen flips, so it finds nothing changed; the dictionary change then
    // asks again and finds CanPlay false.
    publisher.commandAvailabilityChanged();
    externalScreen = false;
    centre.setNowPlayingInfo({});
    ASSERT_TRUE(waitFor([&] { return client.changes().contains(QPair<QString, QVariant>("CanPlay", false)); }));
    // No change announced true shows that the repeated call announced nothing.
    for (const auto& change : client.changes())
        EXPECT_NE(change.second, QVariant(true)) << qPrintable(change.first);
    EXPECT_FALSE(can("CanPlay"));
    EXPECT_FALSE(can("CanPause"));
}

TEST_F(MprisOnPrivateBus, TheAppIsNeverAskedWhatWouldActWhileItTurnsThePublisherOn)
{
    // The app turns the publisher on while it makes its player engine, and answers the question
    // from that engine: asked then, it would wait on itself.
    bool turningOn = false;
    int askedWhileTurningOn = 0, asked = 0;
    // Counts every call and the ones made while turningOn is set; it always answers false.
    publisher.setCommandAvailability([&](MprisPublisher::Command) {
        ++asked;
        askedWhileTurningOn += turningOn ? 1 : 0;
        return false;
    });
    turningOn = true;
    // Both calls run with turningOn set, so neither may call the availability callback directly.
    publisher.setActive(true);
    centre.setNowPlayingInfo({{NowPlayingKey::title, "Bamsens tur"}});
    turningOn = false;
    EXPECT_EQ(askedWhileTurningOn, 0);
    loop.drainPosted();
    // The callback is called only once posted work runs.
    EXPECT_GT(asked, 0) << "asked on the next turn of the loop";
}

TEST(NowPlayingInfoCenter, WithoutASessionBusTheDictionaryIsStillKeptAndReadBackFromAnyThread)
{
    TestLoop loop;
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Points the session bus at a path with no bus behind it, so connecting fails and no name is
    // published.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pobbo-test-bus");
    auto& publisher = MprisPublisher::shared();
    publisher.setSessionBusAllowed(true);
    publisher.setActive(true);
    EXPECT_TRUE(publisher.publishedName().isEmpty());

    auto& centre = NowPlayingInfoCenter::defaultCenter();
    int heard = 0;
    const auto observer = centre.addObserver([&] { ++heard; });
    // Written from another thread: the dictionary can be read back at once after the join, but the
    // observer hears only when the main loop drains, once.
    QThread* writer = QThread::create([&] { centre.setNowPlayingInfo({{NowPlayingKey::title, "ZUL Pobbo"}}); });
    writer->start();
    writer->wait();
    delete writer;
    EXPECT_EQ(centre.nowPlayingInfo(), (QVariantMap {{NowPlayingKey::title, "ZUL Pobbo"}}));
    loop.drainPosted();
    EXPECT_EQ(heard, 1);

    // Removed before emptying, so heard stays at 1.
    centre.removeObserver(observer);
    centre.setNowPlayingInfo({});
    EXPECT_TRUE(centre.nowPlayingInfo().isEmpty());
    publisher.setActive(false);
    publisher.setSessionBusAllowed(false);
    // The saved value is written back; an empty value leaves the variable set but empty, so it is
    // then unset.
    qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
    if (previous.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
