// pobbo-catalogue-server: the loopback stand-in for the catalogue's web services, for tests
// and the demo run. Prints "listening on http://127.0.0.1:PORT/" once it accepts connections
// and serves until SIGINT or SIGTERM.

#include "catalogue/CatalogueServer.h"
#include "catalogue/LoopbackAddress.h"
#include "catalogue/QuitOnSignal.h"
#include "catalogue/hls/StreamFolder.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// Options are validated before anything is set up. Bad option values exit with 2, and failures to
// install the signal handlers or to listen exit with 1.
int main(int argc, char** argv)
{
    // A GUI application (offscreen unless told otherwise) so the image service has fonts for
    // the titles it draws on its pictures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is built after the platform variable is set, so the offscreen choice takes
    // effect.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("pobbo-catalogue-server");

    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback stand-in for the catalogue API, the media-element "
                                     "service and the image service.");
    parser.addHelpOption();
    // With the default of 0 the system picks the port. The printed URL is then the only place the
    // port can be read.
    const QCommandLineOption portOption("port", "Port to listen on; 0 lets the system choose.", "N", "0");
    const QCommandLineOption hostOption("host", "Loopback address to listen on (127.0.0.1, ::1, localhost).",
                                        "ADDRESS", "127.0.0.1");
    const QCommandLineOption apiKeyOption("api-key", "The key the media-element service accepts.", "KEY",
                                          catalogue::demo::DemoServices::defaultApiKey);
    const QCommandLineOption foreignOption("foreign", "Answer the geo-IP check as seen from abroad.");
    const QCommandLineOption onAirOption("on-air", "Lay today's schedule so that the children's channel is on air at any "
                                                   "hour, over the three hours behind now as well.");
    parser.addOption(portOption);
    parser.addOption(hostOption);
    parser.addOption(apiKeyOption);
    const QCommandLineOption streamsOption("streams", "Folder of the generated HLS test streams (scripts/make-test-streams).",
                                           "DIR");
    const QCommandLineOption lateMasterOption("late-master-playlists",
                                              "Answer every master playlist (master.m3u8) SECONDS late, as a slow stream "
                                              "server would; every other answer still comes at once.",
                                              "SECONDS", "0");
    parser.addOption(foreignOption);
    parser.addOption(onAirOption);
    parser.addOption(streamsOption);
    parser.addOption(lateMasterOption);
    // Handles --help and unknown options by printing to the terminal and ending the process.
    parser.process(app);
    // The streams folder is set before the server exists. Without it, only master playlists are
    // served.
    if (parser.isSet(streamsOption))
        catalogue::hls::setStreamsFolder(parser.value(streamsOption));

    bool portIsNumber = false;
    const uint port = parser.value(portOption).toUInt(&portIsNumber);
    // toUInt refuses signs and non-digits. The upper bound keeps the later quint16 cast from
    // wrapping, as 70000 would.
    if (!portIsNumber || port > 65535) {
        std::fprintf(stderr, "pobbo-catalogue-server: --port needs a number from 0 to 65535, not \"%s\"\n",
                     qPrintable(parser.value(portOption)));
        return 2;
    }
    bool lateIsNumber = false;
    const double lateSeconds = parser.value(lateMasterOption).toDouble(&lateIsNumber);
    // The negated range test also refuses a NaN, which fails both comparisons.
    if (!lateIsNumber || !(lateSeconds >= 0 && lateSeconds <= 3600)) {
        std::fprintf(stderr, "pobbo-catalogue-server: --late-master-playlists needs seconds from 0 to 3600, not \"%s\"\n",
                     qPrintable(parser.value(lateMasterOption)));
        return 2;
    }
    const auto address = catalogue::loopbackAddress(parser.value(hostOption));
    if (!address) {
        std::fprintf(stderr, "pobbo-catalogue-server: --host must be a loopback address, not \"%s\"\n",
                     qPrintable(parser.value(hostOption)));
        return 2;
    }

    // The signal handlers are installed before listening, so a signal stops the event loop instead
    // of killing the process mid-answer.
    if (!catalogue::quitOnSignal(app)) {
        std::fprintf(stderr, "pobbo-catalogue-server: cannot install the signal handlers\n");
        return 1;
    }

    catalogue::CatalogueServer server;
    server.demo().setApiKey(parser.value(apiKeyOption));
    server.demo().setAddressNorwegian(!parser.isSet(foreignOption));
    server.demo().setKeepsChannelOnAir(parser.isSet(onAirOption));
    // The delay is rounded to whole milliseconds: 1.5 seconds gives 1500, and 0.0004 seconds gives
    // 0.
    server.demo().setMasterPlaylistDelayMs(qRound(lateSeconds * 1000));
    // Made now, so that the demo's rights windows count from the start of the run.
    server.demo().catalogue();
    // The cast cannot wrap, because the port has already been bounded to 65535.
    if (!server.listen(*address, static_cast<quint16>(port))) {
        std::fprintf(stderr, "pobbo-catalogue-server: cannot listen on %s port %u\n",
                     qPrintable(address->toString()), port);
        return 1;
    }
    // The line is printed only after listen succeeds. The flush makes a reader waiting on a pipe
    // see it at once, since a piped stdout is buffered.
    std::printf("listening on %s\n", server.baseUrl().toString().toUtf8().constData());
    std::fflush(stdout);

    const int status = app.exec();
    // The server is closed once the event loop has returned on a signal.
    server.close();
    return status;
}
