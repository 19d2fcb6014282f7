/*
 * Checks the master playlist delay of the catalogue server, both set on the in-process fixture's
 * demo and given to the server program as --late-master-playlists. A held master playlist must
 * answer no sooner than its delay, while another request to the same server still answers in the
 * meantime. The shared helper sends the two requests back to back and spins the event loop until
 * each finishes. Another test aborts one held request and closes the server while a second is
 * held, then checks that the held one fails and that a server listening again answers at once.
 */
#include "CatalogueServerProgram.h"
#include "support/CatalogueServerFixture.h"
#include "support/TestLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QProcess>

#include <memory>

namespace {

// Part 0's master playlist of the media id zulpobbo, the request these tests expect to be held.
const QString masterPlaylist = "/hls/zulpobbo/0/master.m3u8";

// Asks for the master playlist while another request is made on the side: the other answer
// must come while the master playlist is still held, and the master playlist no sooner than
// `delayMs` after it was asked for.
void expectOnlyTheMasterPlaylistLate(QNetworkAccessManager& network, const QString& base, int delayMs)
{
    // The timer starts before both gets, so the elapsed time counts from when the master playlist
    // was asked for.
    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<QNetworkReply> master(network.get(QNetworkRequest(QUrl(base + masterPlaylist.mid(1)))));
    std::unique_ptr<QNetworkReply> other(network.get(QNetworkRequest(QUrl(base + "v1/system/isAddressNorwegian"))));

    ASSERT_TRUE(TestLoop::processEventsUntil([&] { return other->isFinished(); }));
    EXPECT_EQ(other->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // Checked only once the other reply has finished: a server that handled requests one at a time
    // would send the other answer after the master one, and this would fail.
    EXPECT_FALSE(master->isFinished()) << "the other answer came only with the master playlist, after "
                                       << elapsed.elapsed() << " ms";

    ASSERT_TRUE(TestLoop::processEventsUntil([&] { return master->isFinished(); }));
    // A delay of 1000 means at least 1000 ms on the same timer that started before the get.
    EXPECT_GE(elapsed.elapsed(), delayMs);
    EXPECT_EQ(master->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(master->readAll().startsWith("#EXTM3U\n"));
}

}  // namespace

TEST_F(CatalogueServerTest, MasterPlaylistsAnswerLateWithoutHoldingUpTheRest)
{
    server.demo().setMasterPlaylistDelayMs(1000);
    expectOnlyTheMasterPlaylistLate(network, server.baseUrl().toString(), 1000);
}

TEST_F(CatalogueServerTest, ALateAnswerWhoseClientLeftOrWhoseServerClosedIsDropped)
{
    server.demo().setMasterPlaylistDelayMs(200);
    std::unique_ptr<QNetworkReply> abandoned(network.get(QNetworkRequest(url(masterPlaylist))));
    // Waiting until the server has logged the request makes the abort land while the answer is
    // being held, not before the request arrived.
    ASSERT_TRUE(waitFor([this] { return server.requestCount() == 1; }));
    abandoned->abort();
    std::unique_ptr<QNetworkReply> pending(network.get(QNetworkRequest(url(masterPlaylist))));
    ASSERT_TRUE(waitFor([this] { return server.requestCount() == 2; }));
    // Closing with the second request still held covers the other drop path: its answer falls due
    // after close.
    server.close();

    // Past both delays: nothing was written to a closed connection, and a server listening anew
    // answers as before.
    QElapsedTimer elapsed;
    elapsed.start();
    // Waits past 400 ms, twice the 200 ms delay, so both held answers have fallen due; waitFor's
    // result is ignored because running out the time is the point, and the second argument bounds
    // the wait.
    waitFor([&elapsed] { return elapsed.hasExpired(400); }, 1.0);
    EXPECT_TRUE(pending->isFinished());
    // The pending reply ends with an error, because its connection closed instead of being
    // answered.
    EXPECT_NE(pending->error(), QNetworkReply::NoError);
    ASSERT_TRUE(server.listen());
    // Delay 0, so the check after listening again doesn't wait.
    server.demo().setMasterPlaylistDelayMs(0);
    EXPECT_EQ(get(masterPlaylist).status, 200);
}

TEST(CatalogueServerProgram, LateMasterPlaylistsTakesSecondsAndHoldsOnlyThem)
{
    if (!QFileInfo::exists(catalogueServerProgramPath()))
        GTEST_SKIP() << "pobbo-catalogue-server is not built";

    // Each value is refused with exit code 2 and nothing on standard output: a word, a negative,
    // NaN, and 3601, while 1 is accepted below.
    for (const char* refused : {"soon", "-1", "nan", "3601"}) {
        SCOPED_TRACE(refused);
        QProcess program;
        program.start(catalogueServerProgramPath(), {"--port", "0", QString("--late-master-playlists=%1").arg(refused)});
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }

    QProcess program;
    program.start(catalogueServerProgramPath(), {"--port", "0", "--late-master-playlists=1"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(5000));
    // The first line reads "listening on <base URL>"; removing the prefix leaves the base with its
    // trailing slash.
    const QString base = QString::fromUtf8(program.readLine()).trimmed().remove("listening on ");
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    // The option takes seconds: 1 gives the 1000 ms that the helper checks.
    expectOnlyTheMasterPlaylistLate(network, base, 1000);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(5000));
}
