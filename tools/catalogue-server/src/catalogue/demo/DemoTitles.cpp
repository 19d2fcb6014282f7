/*
 * Holds the hand-written text and numbers that the demo catalogue is built from. It has a table of
 * series rows, a table of film rows, lists of episode title and description patterns, the display
 * names of the category ids and a date label that does not depend on the locale. Each table is a
 * function-local static, built on the first call and returned by reference, so a caller may keep
 * the reference for the rest of the run and the table is never built twice. C++ makes that first
 * initialisation thread-safe, so the first calls may come from any thread. Nothing here reads the
 * clock: the rights styles in the rows only become dates in episodeRights and filmRights.
 */
#include "catalogue/demo/DemoTitles.h"

#include <QHash>

namespace catalogue::demo {

// Each row follows SeriesTemplate's field order: title, hero, description, category id, legal age,
// geo-blocked, seasons, episodes per season, rights style, minutes and parts. The first row, for
// example, asks for 3 seasons of 10 episodes, so 30 episodes, laid out weekly under Rolling, each
// 7 minutes long in a single part.
const std::vector<SeriesTemplate>& seriesTemplates()
{
    using R = RightsStyle;
    // Legal ages appear only as the strings "A", "6", "9" and "12". The two Daily series each have
    // one long season, of 40 and 30 episodes. Only one row asks for 2 parts. Every category id
    // used here and in the film rows has an entry in categoryName's table, so none of them falls
    // back to showing the raw id.
    static const std::vector<SeriesTemplate> rows = {
        {"Tindra i Trollskogen", "Tindra",
         "Tindra er et lite troll med store ører. Sammen med vennene sine utforsker hun skogen bak fjellet, "
         "der det alltid skjer noe rart.",
         "tegnefilm", "A", false, 3, 10, R::Rolling, 7, 1},
        {"Kaptein Kvikkmus", "Kaptein Kvikkmus",
         "Den modige musa seiler rundt på havet i en gammel tekopp og hjelper alle som trenger det.",
         "tegnefilm", "A", false, 2, 12, R::Always, 5, 1},
        {"Snøfnuggskolen", "Frida",
         "På Snøfnuggskolen lærer små snøfnugg å danse, fly og lande mykt. Frida vil helst lande på nesa "
         "til folk.",
         "tegnefilm", "A", false, 1, 8, R::Upcoming, 7, 1},
        {"Propell-Petra", "Petra",
         "Petra har bygget en propell på sykkelen sin. Nå kan hun fly over hele byen, men landingene går "
         "ikke alltid som planlagt.",
         "humor", "A", false, 2, 10, R::Rolling, 12, 1},
        {"Skrulle og Skrot", "Skrulle",
         "To roboter på en skraphaug bygger nye ting av alt folk kaster. Noen ganger blir det en rakett, "
         "andre ganger en brødrister som synger.",
         "humor", "6", false, 3, 8, R::Rolling, 12, 1},
        {"Mattis Månestråle", "Mattis",
         "Mattis bor på månen og kikker ned på jorda hver kveld. Rolige godnatthistorier for de minste.",
         "godnatt", "A", false, 2, 13, R::Always, 5, 1},
        {"Dinoklinikken", "doktor Dina",
         "Doktor Dina har klinikk for dinosaurer. I dag har en triceratops fått hikke, og en flygeøgle har "
         "vondt i vingen.",
         "tegnefilm", "A", true, 2, 10, R::Rolling, 11, 1},
        {"Hvorfor-Hilde", "Hilde",
         "Hilde lurer på alt. Hvorfor er himmelen blå? Hvor blir det av vannet i sølepytten? Sammen med "
         "bestefar finner hun svarene.",
         "fakta", "A", false, 3, 8, R::NoEnd, 15, 1},
        {"Fjellbekkens venner", "Ørjan",
         "Ved bekken i fjellet bor en ørret, en fossekall og en lemen som er bestevenner og uenige om det "
         "meste.",
         "natur", "A", false, 1, 12, R::Rolling, 8, 1},
        {"Robo-Rolf", "Robo-Rolf",
         "Robo-Rolf er en husrobot som prøver å forstå menneskene han bor sammen med. Det er ikke lett.",
         "humor", "6", true, 2, 13, R::Upcoming, 22, 1},
        {"Gummistøvelgjengen", "gjengen",
         "Fire venner i gule gummistøvler løser mysterier i nabolaget, helst når det regner.",
         "drama", "6", false, 2, 10, R::Rolling, 25, 1},
        {"Grevlingens sangtime", "Greta Grevling",
         "Greta Grevling graver fram instrumenter fra hele verden og lager sanger sammen med barna i studio.",
         "musikk", "A", false, 2, 12, R::Always, 10, 1},
        {"Tante Trine tegner", "Tante Trine",
         "Tante Trine viser hvordan du kan tegne dyr, biler og monstre med bare noen enkle streker.",
         "hobby", "A", false, 1, 10, R::NoEnd, 8, 1},
        {"Ekspedisjon Elg", "Elling",
         "Elgen Elling har bestemt seg for å gå fra sørspissen til nordspissen av landet. På veien møter "
         "han nye venner i hver dal.",
         "natur", "A", false, 2, 10, R::Rolling, 12, 1},
        {"Havfruehula", "Marina",
         "Under isen i fjorden ligger en hule der tre havfruer passer på havets hemmeligheter.",
         "tegnefilm", "6", true, 2, 12, R::Rolling, 22, 1},
        {"Bestemor med kappe", "Bestemor",
         "Bestemor ser ut som alle andre bestemødre, men når noen trenger hjelp, tar hun på seg kappen og "
         "strikkepinnene.",
         "humor", "6", false, 3, 8, R::Rolling, 15, 1},
        {"Plaskedammen", "Plask",
         "Rumpetrollet Plask vokser opp i dammen bak skolen. Korte filmer om små dyr og store "
         "forandringer.",
         "natur", "A", false, 1, 10, R::Always, 5, 1},
        {"Knøttene i kolonihagen", "knøttene",
         "Noen bitte små vesener bor mellom gulrøttene i kolonihagen. Bare barna kan se dem.",
         "drama", "A", false, 2, 8, R::Upcoming, 10, 1},
        {"Professor Pølse", "Professor Pølse",
         "Professor Pølse gjør eksperimenter på kjøkkenet. Noen ganger smeller det, og noen ganger blir "
         "det middag.",
         "fakta", "6", false, 2, 10, R::Rolling, 15, 1},
        {"Snurr og Svinge", "Snurr",
         "To små virvelvinder lærer seg å være snille med vinden. Full fart for de minste.",
         "tegnefilm", "A", false, 1, 13, R::Always, 7, 1},
        {"Vinternattas vesener", "Alva",
         "Når mørketida kommer, våkner vesenene i de gamle fortellingene. Alva må finne ut hvem som er "
         "venner og hvem som ikke er det.",
         "drama", "9", false, 2, 8, R::Rolling, 25, 1},
        {"Bakeriet på hjørnet", "baker Bo",
         "Baker Bo og barna baker boller, brød og kaker som alle kan lage hjemme.",
         "hobby", "A", false, 2, 8, R::NoEnd, 12, 1},
        {"Fotballfrøa", "Frøya",
         "Frøya er liten, rask og grønn, og hun drømmer om å spille på landslaget.",
         "sport", "A", false, 2, 10, R::Rolling, 12, 1},
        {"Lommelyktdetektivene", "Even og Ebba",
         "Even og Ebba løser mysterier etter leggetid med en lommelykt og en notatbok.",
         "drama", "9", false, 3, 6, R::Rolling, 25, 1},
        {"God morgen, Pobbo!", "Pobbo",
         "Sang, lek og dagens vits. Pobbo ønsker god morgen hver dag klokka sju.",
         "magasin", "A", false, 1, 40, R::Daily, 15, 1},
        {"Knøttnytt", "Knøttnytt",
         "Nyheter for barn: det viktigste som skjer i landet og verden, forklart så alle forstår.",
         "fakta", "A", false, 1, 30, R::Daily, 8, 1},
        {"Regnbuebussen", "sjåfør Sol",
         "Regnbuebussen kjører til et nytt sted i hver episode. Hvem står ved holdeplassen i dag?",
         "tegnefilm", "A", false, 2, 12, R::Always, 7, 1},
        {"Tore Tigerstripe", "Tore",
         "Tore er en tiger som har mistet stripene sine. Nå leter han etter dem over hele jungelen.",
         "tegnefilm", "A", true, 1, 10, R::Rolling, 11, 1},
        {"Skattejakten på Sølvøya", "Sigurd",
         "Sigurd og kusinen hans finner et gammelt kart på loftet, og sommerferien blir en eneste lang "
         "skattejakt.",
         "drama", "6", false, 1, 8, R::Upcoming, 28, 2},
        {"Skumlingklubben", "Skumlingklubben",
         "I Skumlingklubben er alle litt skumle og litt redde. Sammen tør de mer enn hver for seg.",
         "humor", "9", false, 2, 10, R::Rolling, 22, 1},
        {"Rommet og stjernene", "Nova",
         "Nova tar oss med ut i verdensrommet, til planeter, kometer og svarte hull.",
         "fakta", "6", true, 1, 8, R::Always, 15, 1},
        {"Kaninkafeen", "Kanin-Karla",
         "Kanin-Karla driver kafé i skogen. Alle dyrene kommer innom med sine små problemer og store "
         "følelser.",
         "tegnefilm", "A", false, 2, 10, R::Rolling, 7, 1},
        {"Hoppetimen", "danserne",
         "Korte dansevideoer å danse med til, med nye trinn hver uke.",
         "musikk", "A", false, 1, 12, R::NoEnd, 4, 1},
        {"Sjørøverskolen", "Kaptein Kråke",
         "Kaptein Kråke underviser små sjørøvere i knuteknyting, skattejakt og god oppførsel til sjøs.",
         "humor", "12", false, 1, 8, R::Rolling, 25, 1},
    };
    // A reference to the static is returned, so no call copies the table.
    return rows;
}

// Film rows follow FilmTemplate's order: title, description, category id, legal age, geo-blocked,
// minutes, parts and rights. filmRights takes a film's position in this table as its filmIndex.
const std::vector<FilmTemplate>& filmTemplates()
{
    using F = FilmRights;
    // Every FilmRights value is used at least once, and Window is used three times (rows 1, 3 and
    // 4). Because filmRights adds the index to a Window film's end, those three films end 26, 28
    // and 29 days after the anchor rather than on the same day.
    static const std::vector<FilmTemplate> rows = {
        {"Den lille skybåten", "En sky som vil være båt, seiler over himmelen og leter etter havet.", "tegnefilm",
         "A", false, 45, 1, F::Always},
        {"Julenissens lillebror", "Lillebror vil hjelpe til på verkstedet, men alt han tar i, blir til gele.",
         "tegnefilm", "6", false, 72, 2, F::Window},
        {"Isbjørnen som ville fly", "En ung isbjørn bygger vinger av drivved og måkefjær.", "tegnefilm", "A", false,
         38, 1, F::NoEnd},
        {"Spøkelset i skolekjelleren", "Tre venner blir innelåst på skolen en høstkveld og hører skritt i kjelleren.",
         "drama", "9", false, 85, 3, F::Window},
        {"Den store kakekrigen", "To bakerier på samme gate prøver å lage verdens høyeste bløtkake.", "humor", "A",
         true, 64, 2, F::Window},
        {"Reisen til Regnbueland", "Liv og hunden hennes følger regnbuen helt til den slutter.", "tegnefilm", "6",
         true, 78, 2, F::NotYet},
        {"Pobbos sommerfest", "Konsert, sirkus og vannkrig fra sommerens store fest.", "musikk", "A", false, 50, 1,
         F::Expired},
    };
    return rows;
}

// Each title either stands alone or holds one "%1" for a series row's hero field; the list has 45
// entries.
const QStringList& episodeTitlePatterns()
{
    // The literals contain non-ASCII letters and become QString through Qt's const char*
    // conversion, which reads UTF-8. The source must therefore stay UTF-8 encoded, or these titles
    // come out garbled.
    static const QStringList patterns = {
        "%1 og den store stormen", "%1 får besøk",         "Den hemmelige hulen",      "%1 lager suppe",
        "Bursdag for %1",          "Snøballkrigen",        "%1 blir forkjølet",        "Det forsvunne kartet",
        "%1 på tur",               "Natt i skogen",        "%1 lærer å sykle",         "Den rare lyden",
        "Regnværsdagen",           "%1 og dragen",         "Skattekisten",             "%1 rydder",
        "Den store konkurransen",  "%1 finner en venn",    "Månelyset",                "%1 blir sint",
        "Sirkus i byen",           "Hvem tok kaka?",       "%1 bygger hytte",          "Sommerfuglen",
        "%1 og tidsmaskinen",      "Første skoledag",      "Det glemte brevet",        "%1 sier unnskyld",
        "Fisketuren",              "Vinden som forsvant",  "%1 i snøen",               "Høstløvet",
        "%1 hjelper til",          "Den lille hemmeligheten", "Marked på torget",      "%1 og stjerneskuddet",
        "Den lange natta",         "%1 vil være stor",     "Isen på dammen",           "Båtturen",
        "%1 og trollmannen",       "Den store flyttedagen", "Tannfeen",                "%1 mister noe",
        "Festen",
    };
    return patterns;
}

// There are eight sentences; as with the titles, some hold "%1" for the hero and some are complete
// without it.
const QStringList& episodeDescriptionPatterns()
{
    static const QStringList patterns = {
        "%1 må finne en løsning før det blir mørkt.",
        "Det blir en dag full av overraskelser for %1.",
        "Vennene hjelper %1 når det trengs som mest.",
        "Noe uventet skjer, og %1 må tenke raskt.",
        "En rolig episode om vennskap og tålmodighet.",
        "Latter og moro når %1 prøver noe nytt.",
        "Klarer %1 det helt alene?",
        "Alt går galt, men det ordner seg til slutt.",
    };
    return patterns;
}

// Looks the id up in a fixed table and falls back to the id itself. For example, "natur" gives
// "Natur og dyr", while an id missing from the table, such as "ukjent", comes back unchanged
// rather than empty.
QString categoryName(const QString& categoryId)
{
    // None of the rows above uses "direkte"; it is the category that liveElement gives channels in
    // their analytics.
    static const QHash<QString, QString> names = {
        {"tegnefilm", "Tegnefilm"}, {"humor", "Humor"},   {"godnatt", "Godnatt"}, {"fakta", "Fakta"},
        {"natur", "Natur og dyr"},  {"drama", "Drama"},   {"musikk", "Musikk"},   {"hobby", "Lag selv"},
        {"sport", "Sport"},         {"magasin", "Magasin"}, {"direkte", "Direkte"},
    };
    return names.value(categoryId, categoryId);
}

// Builds the label from its own table of month names, so the result does not change with the
// system locale: (12, 1) gives "12. januar".
QString norwegianDayAndMonth(int day, int month)
{
    // The table is zero-based while months run from 1 to 12, so month m is read at index m - 1.
    static const char* const months[] = {"januar", "februar", "mars",     "april",   "mai",      "juni",
                                         "juli",   "august",  "september", "oktober", "november", "desember"};
    // A month outside 1 to 12 would index past the table, so it is caught first and only the day
    // is written: (5, 13) gives "5.". The day itself is never checked, so (40, 2) gives "40.
    // februar".
    if (month < 1 || month > 12)
        return QString::number(day) + '.';
    // QLatin1String is enough here because every month name is plain ASCII.
    return QString("%1. %2").arg(day).arg(QLatin1String(months[month - 1]));
}

}  // namespace catalogue::demo
