#include "app/PobboApplication.h"

#include <QGuiApplication>

int runPobbo(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    return app.exec();
}
