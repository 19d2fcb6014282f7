/*
 * Takes the folder from the environment variable, else test-streams beside the program's folder,
 * and returns its canonical path only when the completion mark exists there, otherwise an empty
 * string.
 */
#include "TestStreamsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString testStreamsFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("POBBO_TEST_STREAMS_DIR");
    const QString folder = !fromEnvironment.isEmpty()
                               ? fromEnvironment
                               : QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../test-streams");
    // The generator leaves this mark once the folder is complete.
    if (!QFileInfo::exists(folder + "/.complete-v3"))
        return {};
    return QDir(folder).canonicalPath();
}
