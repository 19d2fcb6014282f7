#pragma once

#include <QStringList>

#include <vector>

namespace catalogue::demo {

// How the rights of a series' episodes are laid out in time.
enum class RightsStyle {
    Rolling,   // weekly releases, each available for half a year: the oldest ones have expired
    Always,    // available for ten years from release
    Upcoming,  // like Rolling, but the newest episodes are published after the server starts
    NoEnd,     // no end of rights at all
    Daily,     // one episode a day, each available for 30 days
};

// The hand-written part of the demo catalogue: one row per series.
struct SeriesTemplate {
    const char* title;
    const char* hero;  // fills "%1" of the episode titles
    const char* description;
    const char* categoryId;
    const char* legalAge;
    bool geoblocked;
    int seasons;
    int episodesPerSeason;
    RightsStyle rights;
    int minutes;
    int parts;
};

enum class FilmRights { Always, Window, NotYet, Expired, NoEnd };

struct FilmTemplate {
    const char* title;
    const char* description;
    const char* categoryId;
    const char* legalAge;
    bool geoblocked;
    int minutes;
    int parts;
    FilmRights rights;
};

const std::vector<SeriesTemplate>& seriesTemplates();
const std::vector<FilmTemplate>& filmTemplates();
// Episode titles, some with "%1" for the series' hero.
const QStringList& episodeTitlePatterns();
// Second sentences of episode descriptions, some with "%1" for the hero.
const QStringList& episodeDescriptionPatterns();
// Display names of the category ids.
QString categoryName(const QString& categoryId);
// "12. januar": a date as the channel writes it, without depending on the system's locale.
QString norwegianDayAndMonth(int day, int month);

}  // namespace catalogue::demo
