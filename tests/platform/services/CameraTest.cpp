/*
 * Tests the camera service against a scripted backend and the photo library against a temporary
 * folder. Before each test the fixture installs a ScriptedCamera with two devices and a JPEG of a
 * marked picture, and removes it afterwards. startSession builds the running webcam session that
 * the capture tests need, and takeStill drives one asynchronous capture through to its callback.
 * The checks read which colour sits in which corner to tell turns and mirroring apart, so they
 * compare only the dominant colour, not exact pixel values.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/MainLoop.h"
#include "platform/media/VideoOutput.h"
#include "platform/services/Camera.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ScriptedCamera.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <stdexcept>

using namespace platform::services;

namespace {

// A landscape picture with a red left half and a blue top-right quarter, so every turn and
// mirror shows in the corners.
QImage markedPicture()
{
    // Red covers x 0–31 at every height and blue covers x 32–63 for y 0–23, which leaves green
    // only in the bottom-right quarter. Going clockwise from the top left, the corners are red,
    // blue, green, red.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    for (int y = 0; y < 24; ++y)
        for (int x = 32; x < 64; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95 keeps the colours close enough to pure red, green and blue that colourAt's
    // thresholds still separate them after the JPEG round trip.
    image.save(&buffer, "JPEG", 95);
    return data;
}

// The dominant colour at a point: 'r', 'g' or 'b'.
char colourAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    // The thresholds leave room for JPEG's colour shifts, and anything that is neither clearly red
    // nor clearly blue counts as green.
    if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
        return 'r';
    if (c.blue() > 150 && c.red() < 100)
        return 'b';
    return 'g';
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh scripted camera. The webcam is given an unspecified position,
        // which the first test shows Camera::devices reports as Front.
        camera = std::make_shared<ScriptedCamera>();
        camera->setDevices({{"back", "Back", CaptureDevicePosition::Back}, {"web", "Webcam", CaptureDevicePosition::Unspecified}});
        camera->setPictureJpeg(jpegOf(markedPicture()));
        // Camera's static calls go to this backend until TearDown resets it, so it has to be in
        // place before any test touches Camera.
        Camera::setBackend(camera);
    }
    void TearDown() override { Camera::resetBackend(); }

    // A running session on the webcam with a still output.
    void startSession()
    {
        session = CaptureSession::make();
        session->setSessionPreset(CaptureSession::Preset::Medium);
        // Index 1 is the webcam, the second device given in SetUp.
        auto input = CaptureDeviceInput::make(Camera::devices().at(1));
        ASSERT_TRUE(input);
        session->addInput(input);
        output = StillImageOutput::make();
        session->addOutput(output);
        session->startRunning();
    }

    // Takes a still through the output's connection turned to `orientation`.
    StillImage takeStill(CaptureVideoOrientation orientation, bool* onWorker = nullptr)
    {
        auto connection = output->connections().at(0);
        connection->setVideoOrientation(orientation);
        // The callback runs on a worker thread, as the stills test checks, so the flag that the
        // main loop polls is atomic.
        std::atomic<bool> done {false};
        StillImage result;
        QThread* mainThread = QThread::currentThread();
        output->captureStillImageAsynchronously(connection, [&](const StillImage& still, const QString& error) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            if (onWorker)
                *onWorker = QThread::currentThread() != mainThread;
            result = still;
            done = true;
        });
        // runUntil runs the test loop until the callback has set done; a false result fails the
        // expectation.
        EXPECT_TRUE(loop.runUntil([&] { return done.load(); }));
        return result;
    }

    TestLoop loop;
    std::shared_ptr<ScriptedCamera> camera;
    std::shared_ptr<CaptureSession> session;
    std::shared_ptr<StillImageOutput> output;
};

} // namespace

TEST_F(CameraTest, ACameraOfUnknownPositionCountsAsFrontAndABackCameraNever)
{
    // The order follows setDevices; only the unspecified position is changed in the report.
    const auto devices = Camera::devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].position, CaptureDevicePosition::Back);
    EXPECT_EQ(devices[1].position, CaptureDevicePosition::Front);
}

TEST_F(CameraTest, ACameraThatCannotBeOpenedGivesNoInputAndNothingRuns)
{
    // With access refused, make returns no input and fills in a reason.
    camera->setAccessGranted(false);
    QString reason;
    EXPECT_FALSE(CaptureDeviceInput::make(Camera::devices().at(1), &reason));
    EXPECT_FALSE(reason.isEmpty());
    auto lonely = CaptureSession::make();
    lonely->startRunning();
    EXPECT_FALSE(lonely->isRunning()) << "a session without input does not run";
}

TEST_F(CameraTest, TheSessionOpensAtTheMediumSizeAndHandsOnMirroredFramesTurnedForThePreviewLayer)
{
    startSession();
    // The Medium preset makes the session ask the backend for 480 by 360.
    EXPECT_EQ(camera->lastPreferredSize(), QSize(480, 360));
    EXPECT_TRUE(session->isRunning());
    EXPECT_TRUE(camera->isStreaming());
    // The latest frame is read only after the work posted to the main loop has run.
    loop.drainPosted();
    const QImage frame = session->previewOutput()->latestImage();
    ASSERT_EQ(frame.size(), QSize(48, 64)) << "a quarter turn";
    // Mirrored (red now on the right) and a quarter clockwise: the red half lies at the bottom,
    // the blue quarter at the top right.
    EXPECT_EQ(colourAt(frame, 24, 60), 'r');
    // Mirroring sends red to x 32–63 and blue to x 0–31, y 0–23, and the clockwise turn then maps
    // (x, y) to (47 − y, x). The sample at (4, 4) therefore comes from the mirrored point (4, 43),
    // which is green.
    EXPECT_EQ(colourAt(frame, 4, 4), 'g');
    EXPECT_EQ(colourAt(frame, 44, 4), 'b');

    // Stopping the session also stops the backend's stream.
    session->stopRunning();
    EXPECT_FALSE(camera->isStreaming());
}

TEST_F(CameraTest, StillsAreJpegOnAWorkerThreadTurnedByTheConnectionsOrientation)
{
    startSession();
    // Each case pairs a connection orientation with the picture's size, the orientation tag the
    // still carries, and the colours expected at two opposite corners.
    struct Case {
        CaptureVideoOrientation connection;
        QSize size;
        platform::ImageOrientation upright;
        char topLeft, bottomRight;
    };
    const Case cases[] = {
        {CaptureVideoOrientation::LandscapeRight, {64, 48}, platform::ImageOrientation::Up, 'r', 'g'},
        {CaptureVideoOrientation::LandscapeLeft, {64, 48}, platform::ImageOrientation::Down, 'g', 'r'},
        {CaptureVideoOrientation::Portrait, {48, 64}, platform::ImageOrientation::Left, 'r', 'b'},
        {CaptureVideoOrientation::PortraitUpsideDown, {48, 64}, platform::ImageOrientation::Right, 'b', 'r'},
    };
    // Traced against the corners (red, blue, green, red clockwise from the top left):
    // LandscapeRight leaves the picture as captured and unmirrored, and LandscapeLeft turns it
    // half round. Portrait turns it a quarter clockwise, bringing the old bottom-left red to the
    // top left and the old top-right blue to the bottom right. PortraitUpsideDown turns it a
    // quarter the other way.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.connection));
        bool onWorker = false;
        const StillImage still = takeStill(c.connection, &onWorker);
        EXPECT_TRUE(onWorker);
        EXPECT_EQ(still.orientation, c.upright);
        const QImage picture = QImage::fromData(still.jpegData, "JPEG");
        ASSERT_EQ(picture.size(), c.size);
        // The samples sit three pixels in from the corners, away from every colour boundary.
        EXPECT_EQ(colourAt(picture, 3, 3), c.topLeft);
        EXPECT_EQ(colourAt(picture, picture.width() - 4, picture.height() - 4), c.bottomRight);
    }
}

TEST_F(CameraTest, AStillRequestOutsideARunningSessionThrowsAndAFailingCameraReportsAReason)
{
    startSession();
    auto connection = output->connections().at(0);
    session->stopRunning();
    // Once the session has stopped, the output refuses a capture by throwing instead of calling
    // back.
    EXPECT_THROW(output->captureStillImageAsynchronously(connection, [](const StillImage&, const QString&) { }),
                 std::logic_error);
    // A connection made on its own, not taken from the output, is refused the same way.
    EXPECT_THROW(output->captureStillImageAsynchronously(std::make_shared<CaptureConnection>(),
                                                         [](const StillImage&, const QString&) { }),
                 std::logic_error);

    session->startRunning();
    // The scripted failure text reaches the callback as the error, with no JPEG data.
    camera->setFailure(QStringLiteral("busy"));
    std::atomic<bool> done {false};
    QString reason;
    QByteArray data;
    output->captureStillImageAsynchronously(connection, [&](const StillImage& still, const QString& error) {
        reason = error;
        data = still.jpegData;
        done = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return done.load(); }));
    EXPECT_EQ(reason, "busy");
    EXPECT_TRUE(data.isEmpty());
}

TEST(PhotoLibrary, TheAlbumIsTheReadablePicturesFolderNewestFirstJpegAndPngOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The library reads this folder until it is reset with nullopt at the end.
    PhotoLibrary::setPicturesFolderForTesting(folder.path());
    // The modification times start a day back and step one minute per file, so old.jpg is the
    // oldest and new.jpeg the newest however fast the files are written.
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    const QStringList names {"old.jpg", "middle.PNG", "notes.txt", "new.jpeg"};
    for (int i = 0; i < names.size(); ++i) {
        QFile file(folder.filePath(names[i]));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        file.setFileTime(base.addSecs(i * 60), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), PhotoAuthorizationStatus::Authorized);
    QStringList found;
    for (const QString& path : PhotoLibrary::pictures())
        found << QFileInfo(path).fileName();
    // The list runs newest first, and the extension check ignores case, so middle.PNG is kept
    // while notes.txt is left out.
    EXPECT_EQ(found, (QStringList {"new.jpeg", "middle.PNG", "old.jpg"}));

    // An overridden Restricted status empties the list even though the folder is readable.
    PhotoLibrary::setAuthorizationStatusForTesting(PhotoAuthorizationStatus::Restricted);
    EXPECT_TRUE(PhotoLibrary::pictures().isEmpty());
    PhotoLibrary::setAuthorizationStatusForTesting(std::nullopt);

    // A folder that does not exist is reported as Denied.
    PhotoLibrary::setPicturesFolderForTesting(folder.filePath("missing"));
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), PhotoAuthorizationStatus::Denied);
    PhotoLibrary::setPicturesFolderForTesting(std::nullopt);
}
