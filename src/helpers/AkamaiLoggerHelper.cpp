#include "helpers/AkamaiLoggerHelper.h"

namespace {
int shutdowns = 0;  // main thread only
}

void AkamaiLoggerHelper::applicationWillTerminate()
{
    ++shutdowns;
}

int AkamaiLoggerHelper::shutdownCount()
{
    return shutdowns;
}

void AkamaiLoggerHelper::resetForTests()
{
    shutdowns = 0;
}
