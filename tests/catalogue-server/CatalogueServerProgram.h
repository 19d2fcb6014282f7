#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

// The server program, built next to this test binary's folder: <build>/tools/catalogue-server/.
inline QString catalogueServerProgramPath()
{
    const QDir testsDir(QCoreApplication::applicationDirPath());
    return QFileInfo(testsDir.filePath("../tools/catalogue-server/pobbo-catalogue-server")).absoluteFilePath();
}
