#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"

// Every test binary runs as a Qt GUI application (offscreen) with a private data root, so no
// test touches the user's data and the binaries can run in parallel. Screens see a Wi-Fi
// connection whatever the machine's network does, unless a test sets another status.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("POBBO_REACHABILITY"))
        qputenv("POBBO_REACHABILITY", "wifi");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir dataRoot;
    platform::Files::setDataRoot(dataRoot.path());
    const int result = RUN_ALL_TESTS();
    // Work still running in the background (a picture written to the cache, a store saved) is
    // let finish before the data root and the application go.
    platform::BackgroundQueue::waitForIdle();
    return result;
}
