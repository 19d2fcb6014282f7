/*
 * Turns a rights style into a concrete window around the anchor by plain arithmetic, so the same
 * inputs always give the same rights.
 */
#include "catalogue/demo/RightsPlan.h"

namespace catalogue::demo {

namespace {

constexpr qint64 minuteMs = 60'000;
constexpr qint64 hourMs = 60 * minuteMs;
constexpr qint64 dayMs = 24 * hourMs;
constexpr qint64 weekMs = 7 * dayMs;

}  // namespace

Rights episodeRights(RightsStyle style, int k, int total, qint64 anchorMs)
{
    Rights rights;
    // The weekly default: the newest episode (k = total - 1) starts one day before the anchor.
    // With total = 30, k = 0 starts one day and 29 weeks before it.
    qint64 from = anchorMs - dayMs - qint64(total - 1 - k) * weekMs;
    switch (style) {
    case RightsStyle::Daily:
        // With 40 daily episodes, k = 39 starts 3 hours before the anchor and k = 0 starts 39 days
        // earlier. Since each episode lasts 30 days, the ten oldest (k = 0 to 9) have already
        // expired at the anchor.
        from = anchorMs - 3 * hourMs - qint64(total - 1 - k) * dayMs;
        rights.availableTo = from + 30 * dayMs;
        break;
    // The older episodes move two weeks later, so k = total - 3 takes the slot one day before the
    // anchor.
    case RightsStyle::Upcoming:
        // The newest episode comes next week; the one before it a few minutes into the run.
        if (k == total - 1)
            from = anchorMs + weekMs;
        else if (k == total - 2)
            from = anchorMs + 10 * minuteMs;
        else
            from = anchorMs - dayMs - qint64(total - 3 - k) * weekMs;
        rights.availableTo = from + 120 * dayMs;
        break;
    case RightsStyle::Rolling:
        rights.availableTo = from + 120 * dayMs;
        break;
    case RightsStyle::Always:
        rights.availableTo = from + 3650 * dayMs;
        break;
    case RightsStyle::NoEnd:
        break;
    }
    rights.availableFrom = from;
    return rights;
}

Rights filmRights(FilmRights style, int filmIndex, qint64 anchorMs)
{
    Rights rights;
    switch (style) {
    case FilmRights::Always:
        rights.availableFrom = anchorMs - 60 * dayMs;
        rights.availableTo = anchorMs + 3650 * dayMs;
        break;
    case FilmRights::Window:
        rights.availableFrom = anchorMs - 20 * dayMs;
        rights.availableTo = anchorMs + qint64(25 + filmIndex) * dayMs;
        break;
    case FilmRights::NotYet:
        rights.availableFrom = anchorMs + 3 * dayMs;
        rights.availableTo = anchorMs + 60 * dayMs;
        break;
    case FilmRights::Expired:
        rights.availableFrom = anchorMs - 200 * dayMs;
        rights.availableTo = anchorMs - 14 * dayMs;
        break;
    // availableTo is left as Rights default-constructs it.
    case FilmRights::NoEnd:
        rights.availableFrom = anchorMs - 100 * dayMs;
        break;
    }
    return rights;
}

}  // namespace catalogue::demo
