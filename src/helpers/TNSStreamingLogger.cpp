#include "helpers/TNSStreamingLogger.h"

TNSStreamingLogger& TNSStreamingLogger::sharedTNSStreamingLogger()
{
    static TNSStreamingLogger instance;
    return instance;
}

void TNSStreamingLogger::playingSessionFinished()
{
    isLogging_ = false;
    ++sessionsFinished_;
}

void TNSStreamingLogger::resetForTests()
{
    isLogging_ = false;
    sessionsFinished_ = 0;
}
