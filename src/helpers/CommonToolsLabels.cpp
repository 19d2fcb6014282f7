// The label texts of analytics events, one fixed form per kind of event.

#include "helpers/CommonTools.h"

// For ("top", "large", 3, 10) the label is "top;large;3;10".
QString CommonTools::makeLogLabelSource(const QString& source, const QString& size, qint64 tenth, qint64 maxTenth)
{
    // One pass of arg(), so a "%1" inside a text is never taken for a placeholder.
    return QStringLiteral("%1;%2;%3;%4").arg(source, size, QString::number(tenth), QString::number(maxTenth));
}

QString CommonTools::makeLogLabelTenth(qint64 tenth, qint64 maxTenth)
{
    // Both arguments are numbers, so chaining arg() cannot pick up a placeholder from a text; 3
    // and 10 give "3;10".
    return QStringLiteral("%1;%2").arg(tenth).arg(maxTenth);
}

QString CommonTools::makeLogLabelSeriesId(const QString& seriesId)
{
    return seriesId;
}

QString CommonTools::makeLogLabelFromProgram(const Program& fromProgram, const Program& toProgram)
{
    // A programme of a series is named by its series, a stand-alone one by its own id.
    const auto pair = [](const Program& program, const char* seriesKey, const char* programKey) {
        // An absent or empty series id falls back to the programme id. An absent programme id
        // leaves the value empty, e.g. "fromSeriesID: abc toProgramID: ".
        const QString seriesId = program.seriesId().value_or(QString());
        if (!seriesId.isEmpty())
            return QStringLiteral("%1: %2").arg(QLatin1String(seriesKey), seriesId);
        return QStringLiteral("%1: %2").arg(QLatin1String(programKey), program.programId().value_or(QString()));
    };
    // The two halves are joined by one space, the from programme first.
    return pair(fromProgram, "fromSeriesID", "fromProgramID") + u' ' + pair(toProgram, "toSeriesID", "toProgramID");
}

QString CommonTools::makeLogLabelSeriesId(const QString& seriesId, const QString& programId, const QString& programTitle)
{
    // The multi-argument arg() fills all three placeholders in one pass, as do the other
    // multi-field labels below.
    return QStringLiteral("serieid: %1 id: %2 title: %3").arg(seriesId, programId, programTitle);
}

QString CommonTools::makeLogLabelProgramId(const QString& programId, const QString& programTitle)
{
    return QStringLiteral("id: %1 title: %2").arg(programId, programTitle);
}

QString CommonTools::makeLogLabelColorId(const QString& colorId, const QString& themeId)
{
    // The hash sign goes before the colour id only: "FF0000" with theme "dark" gives
    // "#FF0000;dark".
    return QStringLiteral("#%1;%2").arg(colorId, themeId);
}

QString CommonTools::makeLogLabelNumberOfProfilesConstant(const QString& constant, qint64 numberOfProfiles)
{
    // One profile or fewer gives the constant alone; 3 profiles give "constant;3".
    if (numberOfProfiles <= 1)
        return constant;
    return QStringLiteral("%1;%2").arg(constant, QString::number(numberOfProfiles));
}

QString CommonTools::makeLogLabelSectionName(const QString& sectionName, qint64 positionNumber)
{
    return QStringLiteral("SectionName: %1;%2").arg(sectionName, QString::number(positionNumber));
}

QString CommonTools::makeLogLabelClickSuggestionSearch(const QString& suggestionTitle, const QString& query)
{
    return QStringLiteral("title: %1 query: %2").arg(suggestionTitle, query);
}

QString CommonTools::makeLogLabelSelectedQuality(int quality)
{
    // Quality codes outside 0 to 2 give an empty label.
    switch (quality) {
    case 0: return QStringLiteral("Automatic");
    case 1: return QStringLiteral("Low");
    case 2: return QStringLiteral("High");
    default: return {};
    }
}

QString CommonTools::makeLogLabelPicture(const std::optional<QString>& picture, const std::optional<QString>& name,
                                         const std::optional<QString>& birthday,
                                         const std::optional<QString>& deleted)
{
    QStringList parts;
    // Parts keep the fixed order picture, name, birthday, deleted. A present but empty value still
    // adds an empty part, and with none present the label is just "edited: ".
    for (const auto* part : { &picture, &name, &birthday, &deleted }) {
        if (*part)
            parts << **part;
    }
    return QStringLiteral("edited: ") + parts.join(u';');
}

QString CommonTools::makeLogLabelAutoplayStopStatus(const QString& status)
{
    return QStringLiteral("status: %1").arg(status);
}

// Single numbers become plain decimal text, e.g. 7 gives "7". These and the pass-through labels
// below add no key.
QString CommonTools::makeLogLabelTenth(qint64 tenth)
{
    return QString::number(tenth);
}

QString CommonTools::makeLogLabelChapterNumber(qint64 chapterNumber)
{
    return QString::number(chapterNumber);
}

QString CommonTools::makeLogLabelDaysFromNow(qint64 days)
{
    return QString::number(days);
}

QString CommonTools::makeLogLabelQuality(qint64 quality)
{
    return QString::number(quality);
}

QString CommonTools::makeLogLabelCategoryDisplayName(const QString& name)
{
    return name;
}

QString CommonTools::makeLogLabelSortingDisplayName(const QString& name)
{
    return name;
}

QString CommonTools::makeLogLabelChannelId(const QString& channelId)
{
    return channelId;
}

QString CommonTools::makeLogLabelAge(const QString& age)
{
    return age;
}

QString CommonTools::makeLogLabelMenuItemTitle(const QString& title)
{
    return title;
}

QString CommonTools::makeLogLabelSource(const QString& source, const QString& size)
{
    return QStringLiteral("%1;%2").arg(source, size);
}

QString CommonTools::makeLogLabelChannelId(const QString& channelId, const QString& source)
{
    // Channel id and source are joined by a semicolon, e.g. "zul1;menu".
    return QStringLiteral("%1;%2").arg(channelId, source);
}

QString CommonTools::makeLogLabelProgramId(const QString& programId, const QString& programTitle,
                                           const QString& channelDisplayName)
{
    return QStringLiteral("id: %1 title: %2 channel: %3").arg(programId, programTitle, channelDisplayName);
}

QString CommonTools::makeLogLabelQuery(const QString& query, const QString& seriesId, const QString& programId,
                                       const QString& title)
{
    return QStringLiteral("query: %1 seriesid: %2 id: %3 title: %4").arg(query, seriesId, programId, title);
}

QString CommonTools::getGAIdAndTitle(const Program& program)
{
    const auto programId = program.programId();
    const auto title = program.title();
    // Both the id and the title must be present, else the label is empty. The id is upper-cased,
    // e.g. "id: AB12 title: News".
    if (!programId || !title)
        return {};
    return QStringLiteral("id: %1 title: %2").arg(programId->toUpper(), *title);
}
