/*
 * Builds the whole demo catalogue once and deterministically. The constructor adds every series
 * template's episodes, then the films, then the live programme, and last composes the feed from
 * what is available at the anchor. Every programme goes into the one flat programs_ list through
 * addProgram. Seasons, films_, the feed and the id hashes hold indexes into that list, which is
 * only appended to, so the indexes stay valid. Each series and the films draw from their own fixed
 * SeededRandom seed, so one anchor always gives the same titles, lengths and flags.
 */
#include "catalogue/demo/DemoCatalogue.h"

#include "catalogue/demo/DemoTitles.h"
#include "catalogue/demo/OsloTime.h"
#include "catalogue/demo/RightsPlan.h"
#include "catalogue/demo/SeededRandom.h"

namespace catalogue::demo {

namespace {

constexpr qint64 minuteMs = 60'000;
constexpr qint64 dayMs = 24 * 60 * minuteMs;

// "Bakeriet på hjørnet" -> "bakeriet-pa-hjornet": ids that need no escaping in a URL.
QString slugOf(const QString& title)
{
    QString slug;
    // Lowercases first, maps æ to "ae", ø to "o" and å to "a", and keeps other ASCII letters and
    // digits. Any other character becomes one hyphen, never a leading or doubled one: "Hei, du!"
    // becomes "hei-du-" here.
    for (const QChar c : title.toLower()) {
        if (c == QChar(u'æ'))
            slug += "ae";
        else if (c == QChar(u'ø'))
            slug += 'o';
        else if (c == QChar(u'å'))
            slug += 'a';
        else if (c.isLetterOrNumber() && c.unicode() < 128)
            slug += c;
        else if (!slug.isEmpty() && !slug.endsWith('-'))
            slug += '-';
    }
    // Drops the trailing hyphen left by closing punctuation, so "hei-du-" becomes "hei-du".
    while (slug.endsWith('-'))
        slug.chop(1);
    return slug;
}

// Programme ids are four letters and eight digits; the letters come from the series' name.
QString idLetters(const QString& slug)
{
    // Digits and hyphens of the slug are skipped; only its letters count, uppercased.
    QString letters;
    for (const QChar c : slug) {
        if (c.isLetter())
            letters += c.toUpper();
    }
    // Pads short names with X, so "ab" gives "ABXX" and "hei-du" gives "HEID".
    return (letters + "XXXX").left(4);
}

QString withHero(const QString& pattern, const QString& hero)
{
    // The hero is substituted only into patterns that contain %1. The first character is
    // capitalised so that a pattern opening with the hero still starts a sentence.
    QString text = pattern.contains("%1") ? pattern.arg(hero) : pattern;
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString sentenceAfter(const QString& title, const QString& sentence)
{
    // A title that already ends a sentence ("Hvor er du?") gets only a space before the next
    // sentence, not ". ".
    const bool ended = title.endsWith('?') || title.endsWith('!') || title.endsWith('.');
    return title + (ended ? " " : ". ") + sentence;
}

QList<qint64> splitIntoParts(qint64 totalMs, int parts)
{
    QList<qint64> durations;
    // A part count of zero or less is treated as one part.
    const int count = std::max(1, parts);
    for (int i = 0; i < count; ++i)
        durations.append(totalMs / count + (i == 0 ? totalMs % count : 0));
    return durations;
}

Measurement measurementFor(SeededRandom& random)
{
    const int roll = random.below(10);
    // Roll 0 gives None, rolls 1 and 2 give FlatKeys, and any other roll gives Full.
    return roll == 0 ? Measurement::None : roll <= 2 ? Measurement::FlatKeys : Measurement::Full;
}

}  // namespace

DemoCatalogue::DemoCatalogue(qint64 anchorMs)
    : anchorMs_(anchorMs)
{
    // Series numbers are 1-based because addSeries uses them for its seed, season ids and
    // programme ids.
    for (int i = 0; i < int(seriesTemplates().size()); ++i)
        addSeries(i + 1);
    addFilms();
    addLiveProgram();
    // Must come last: the feed reads episode lists and availability built by the calls before it.
    composeFeed();
}

int DemoCatalogue::addProgram(DemoProgram program)
{
    // The index the programme will occupy once appended below.
    const int index = int(programs_.size());
    // QHash::insert replaces an existing key, so a duplicate id would leave only the later
    // programme findable.
    programById_.insert(program.programId, index);
    if (!program.mediaId.isEmpty())
        programByMediaId_.insert(program.mediaId, index);
    programs_.append(std::move(program));
    return index;
}

void DemoCatalogue::addSeries(int seriesNumber)
{
    const SeriesTemplate& row = seriesTemplates()[std::size_t(seriesNumber - 1)];
    // Each series has its own seed (series 1 gives 7936, series 2 gives 15855), so adding draws to
    // one series does not change another.
    SeededRandom random(std::uint32_t(seriesNumber) * 7919u + 17u);

    DemoSeries series;
    series.title = QString::fromUtf8(row.title);
    const QString slug = slugOf(series.title);
    series.seriesId = slug;
    series.description = QString::fromUtf8(row.description);
    series.imageId = "serie-" + slug;
    series.plugImageId = "plugg-" + slug;
    series.categoryId = QString::fromUtf8(row.categoryId);
    series.legalAge = QString::fromUtf8(row.legalAge);
    // Daily rights make a dated series, whose episodes are labelled by date instead of by number.
    series.dated = row.rights == RightsStyle::Daily;
    // Taken before series_.append at the end, so it is the index the series will occupy.
    const int seriesIndex = int(series_.size());
    seriesById_.insert(series.seriesId, seriesIndex);

    // Shuffled with the series' own seed, so each series uses its own order of title patterns.
    QStringList titles = episodeTitlePatterns();
    random.shuffle(titles);
    const QString hero = QString::fromUtf8(row.hero);
    const int total = row.seasons * row.episodesPerSeason;
    const QString letters = idLetters(slug);

    int k = 0;  // publication order over the whole series
    for (int seasonNumber = 1; seasonNumber <= row.seasons; ++seasonNumber) {
        DemoSeason season;
        // Season ids encode the series and the season: series 3, season 2 gives 302.
        season.id = seriesNumber * 100 + seasonNumber;
        season.name = QString("Sesong %1").arg(seasonNumber);
        for (int episodeNumber = 1; episodeNumber <= row.episodesPerSeason; ++episodeNumber, ++k) {
            DemoProgram episode;
            // For example letters "HEID", series 3, season 2, episode 7 give "HEID03020007".
            episode.programId = letters + QString::asprintf("%02d%02d%04d", seriesNumber, seasonNumber, episodeNumber);
            episode.mediaId = episode.programId;
            episode.seriesId = series.seriesId;
            episode.seriesIndex = seriesIndex;
            episode.seasonId = season.id;
            // k counts episodes across all seasons, from 0 to total - 1, and places each episode's
            // rights by its publication order.
            episode.rights = episodeRights(row.rights, k, total, anchorMs_);
            if (series.dated) {
                // A dated episode takes its title and its "dd.MM.yyyy" label from the Oslo date on
                // which its rights start.
                const QDate date = osloDate(*episode.rights.availableFrom);
                episode.title = series.title + ' ' + norwegianDayAndMonth(date.day(), date.month());
                episode.episodeNumberOrDate = date.toString("dd.MM.yyyy");
            } else {
                // Titles repeat cyclically when the series has more episodes than there are
                // patterns.
                episode.title = withHero(titles[k % titles.size()], hero);
                // For example "7:12" for episode 7 of a 12-episode season.
                episode.episodeNumberOrDate = QString("%1:%2").arg(episodeNumber).arg(row.episodesPerSeason);
            }
            const QStringList& sentences = episodeDescriptionPatterns();
            episode.description =
                sentenceAfter(episode.title, withHero(sentences[random.below(int(sentences.size()))], hero));
            episode.imageId = "ep-" + episode.programId.toLower();
            episode.legalAge = series.legalAge;
            episode.categoryId = series.categoryId;
            // The nominal length varies by up to 30 seconds either way.
            const qint64 lengthMs = row.minutes * minuteMs + random.between(-30, 30) * 1000;
            episode.partDurationsMs = splitIntoParts(lengthMs, row.parts);
            // Songs licensed for this country only: a few episodes of open music series are blocked abroad.
            episode.rights.geoblocked = row.geoblocked || (series.categoryId == "musikk" && random.chance(25));
            // The geoblock draw above is made only for music series not already blocked, because
            // || stops early. Reordering those conditions would shift every later draw of the
            // series.
            episode.hasSubtitles = random.chance(70);
            episode.measurement = measurementFor(random);
            // Prepending keeps each season newest first, the order episodesOf relies on.
            season.programs.prepend(addProgram(std::move(episode)));
        }
        // Prepending keeps the seasons newest first as well.
        series.seasons.prepend(season);
    }
    series_.append(std::move(series));
}

void DemoCatalogue::addFilms()
{
    // All films share one seed, so inserting a film row changes the draws of the films after it.
    SeededRandom random(90001u);
    const auto& rows = filmTemplates();
    for (int i = 0; i < int(rows.size()); ++i) {
        const FilmTemplate& row = rows[std::size_t(i)];
        DemoProgram film;
        // The first film is "FILM90000001", the next "FILM90000002".
        film.programId = QString::asprintf("FILM%08d", 90000001 + i);
        film.mediaId = film.programId;
        film.title = QString::fromUtf8(row.title);
        film.description = QString::fromUtf8(row.description);
        film.imageId = "film-" + film.programId.toLower();
        film.legalAge = QString::fromUtf8(row.legalAge);
        film.categoryId = QString::fromUtf8(row.categoryId);
        // Films only run longer than their nominal minutes, by 0 to 59 seconds.
        film.partDurationsMs = splitIntoParts(row.minutes * minuteMs + random.between(0, 59) * 1000, row.parts);
        film.rights = filmRights(row.rights, i, anchorMs_);
        film.rights.geoblocked = row.geoblocked;
        film.hasSubtitles = true;
        // Films 3, 7, 11 and so on (0-based) carry flat measurement keys.
        film.measurement = i % 4 == 3 ? Measurement::FlatKeys : Measurement::Full;
        films_.append(addProgram(std::move(film)));
    }
}

void DemoCatalogue::addLiveProgram()
{
    DemoProgram live;
    live.programId = "ZULP00000001";
    live.title = "ZUL Pobbo direkte";
    live.description = "Se ZUL Pobbo direkte, eller spol tilbake opptil tre timer.";
    live.imageId = "kanal-zulpobbo";
    live.legalAge = "A";
    live.categoryId = "direkte";
    live.channelId = "zulpobbo";
    live.mediaId = "zulpobbo";
    // Starts a year before the anchor and sets no end, so the live programme counts as available
    // throughout a run.
    live.rights.availableFrom = anchorMs_ - 365 * dayMs;
    live.rights.geoblocked = true;
    live.measurement = Measurement::Full;
    liveProgram_ = addProgram(std::move(live));
}

void DemoCatalogue::composeFeed()
{
    // The newest available episode of every series and every available film; three of them are
    // the editors' promotions, the rest is shuffled into the other shelves.
    QList<int> candidates;
    for (int i = 0; i < int(series_.size()); ++i) {
        // Series with no episode available at the anchor add nothing.
        const int episode = latestAvailableEpisode(i, anchorMs_);
        if (episode >= 0)
            candidates.append(episode);
    }
    for (int film : films_) {
        if (programs_[film].isAvailableAt(anchorMs_))
            candidates.append(film);
    }

    // The promotions are the newest episodes of series 0 and 2 and the first film; a missing one
    // is -1 and is skipped below.
    const QList<std::pair<int, QString>> plugs = {
        {latestAvailableEpisode(0, anchorMs_), "Nye eventyr hver fredag"},
        {latestAvailableEpisode(2, anchorMs_), "Ny episode kommer snart"},
        {films_.value(0, -1), "Ukens film"},
    };
    QList<FeedItem> plugItems;
    for (const auto& [program, plugTitle] : plugs) {
        if (program < 0)
            continue;
        // Removed so a promoted programme never appears on a second shelf as well.
        candidates.removeAll(program);
        plugItems.append({program, "plugs", "large", plugTitle});
    }

    // A fixed seed keeps the shelf order the same from run to run.
    SeededRandom random(4711u);
    random.shuffle(candidates);

    // Each call places the next promotion, if one is left. With fewer than three, the later slots
    // simply stay empty.
    auto takePlug = [&plugItems, this] {
        if (!plugItems.isEmpty())
            feed_.append(plugItems.takeFirst());
    };
    takePlug();
    // The live programme always comes second, after the first promotion.
    feed_.append({liveProgram_, "live", "large", {}});
    int next = 0;
    for (int i = 0; i < 5 && next < candidates.size(); ++i)
        feed_.append({candidates[next++], "recommended", "small", {}});
    takePlug();
    // Popular items cycle through medium, large, small.
    static const char* const popularSizes[] = {"medium", "large", "small"};
    for (int i = 0; i < 10 && next < candidates.size(); ++i)
        feed_.append({candidates[next++], "popular", popularSizes[i % 3], {}});
    takePlug();
    // Every remaining candidate goes to "new", with every fourth one (0, 4, 8, ...) medium. With
    // 20 candidates: 5 recommended, 10 popular, 5 new.
    for (int i = 0; next < candidates.size(); ++i)
        feed_.append({candidates[next++], "new", i % 4 == 0 ? "medium" : "small", {}});
}

const DemoProgram* DemoCatalogue::findProgram(const QString& programId) const
{
    // -1 marks an unknown id.
    const int index = programById_.value(programId, -1);
    return index < 0 ? nullptr : &programs_[index];
}

const DemoSeries* DemoCatalogue::findSeries(const QString& seriesId) const
{
    const int index = seriesById_.value(seriesId, -1);
    return index < 0 ? nullptr : &series_[index];
}

const DemoProgram* DemoCatalogue::findProgramByMediaId(const QString& mediaId) const
{
    const int index = programByMediaId_.value(mediaId, -1);
    return index < 0 ? nullptr : &programs_[index];
}

QList<int> DemoCatalogue::episodesOf(int seriesIndex) const
{
    QList<int> episodes;
    // A series index out of range gives an empty list.
    if (seriesIndex < 0 || seriesIndex >= series_.size())
        return episodes;
    // Seasons are newest first and episodes within a season are newest first, so the joined list
    // is newest first overall.
    for (const DemoSeason& season : series_[seriesIndex].seasons)
        episodes += season.programs;
    return episodes;
}

int DemoCatalogue::latestAvailableEpisode(int seriesIndex, qint64 nowMs) const
{
    // The first available episode in newest-first order. Newer episodes that are not yet published
    // or already expired are passed over.
    for (int episode : episodesOf(seriesIndex)) {
        if (programs_[episode].isAvailableAt(nowMs))
            return episode;
    }
    return -1;
}

}  // namespace catalogue::demo
