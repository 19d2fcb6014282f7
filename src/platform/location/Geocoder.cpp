/*
 * Every geocoder in the process reads one shared answer and appends to one request list, both
 * guarded by a single mutex. A request copies the answer under the lock and posts the completion
 * to the main loop. When no answer is set, the request fails with unavailableCode.
 */
#include "platform/location/Geocoder.h"

#include "platform/core/MainLoop.h"

#include <mutex>

namespace platform::location {

namespace {

// The error code of a request no service can answer.
constexpr int unavailableCode = 2;

// Guards standInAnswer and requests, which the static calls share.
std::mutex standInMutex;
std::optional<Geocoder::Answer> standInAnswer;
QList<Location> requests;

} // namespace

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion)
{
    std::optional<Answer> answer;
    {
        std::lock_guard lock(standInMutex);
        requests.append(location);
        // Copied under the lock so the post happens outside it.
        answer = standInAnswer;
    }
    if (!answer)
        answer = Answer { {}, LocationError { unavailableCode, QStringLiteral("geocoding unavailable") } };
    // Always later, never inside the call, as a real service answers.
    MainLoop::post([completion = std::move(completion), answer = std::move(*answer)] {
        // A null completion is allowed; the posted task then does nothing.
        if (completion)
            completion(answer.placemarks, answer.error);
    });
}

void Geocoder::setStandInAnswer(std::optional<Answer> answer)
{
    std::lock_guard lock(standInMutex);
    standInAnswer = std::move(answer);
}

QList<Location> Geocoder::requestedLocations()
{
    std::lock_guard lock(standInMutex);
    return requests;
}

void Geocoder::resetForTests()
{
    std::lock_guard lock(standInMutex);
    standInAnswer.reset();
    requests.clear();
}

} // namespace platform::location
