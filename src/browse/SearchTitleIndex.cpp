/*
 * Static helpers that turn the search-index answer into a title-keyed map and answer letter and
 * typed queries over it. make fills the map and drops age-blocked entries. localMatches checks the
 * same age rule again for each entry while walking a map it is given. The letter helpers work on a
 * plain list of titles. The age rule itself is Tools::shouldBlockProgramFromUser, fed by
 * legalAgeOf.
 */
#include "browse/SearchTitleIndex.h"

#include "helpers/Tools.h"
#include "platform/core/TextMatching.h"

#include <QJsonValue>

#include <algorithm>

using platform::TextMatching;

namespace {

void sortCaseInsensitive(QStringList& titles)
{
    // stable_sort keeps titles that are equal ignoring case, such as "Abc" and "ABC", in their
    // incoming order, which here is the map's case-sensitive key order.
    std::stable_sort(titles.begin(), titles.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

const QStringList& SearchTitleIndex::letters()
{
    // A function-local static, so the row is built once on the first call and shared afterwards.
    static const QStringList row = [] {
        QStringList made;
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            made.append(QString(QLatin1Char(letter)));
        made << QStringLiteral("Æ") << QStringLiteral("Ø") << QStringLiteral("Å");
        return made;
    }();
    return row;
}

std::optional<QString> SearchTitleIndex::legalAgeOf(const SearchIndexEntry& entry)
{
    const QJsonValue age = entry.value(QStringLiteral("legalAge"));
    if (age.isString())
        return age.toString();
    if (age.isDouble())
        return QString::number(age.toDouble());
    return std::nullopt;
}

bool SearchTitleIndex::isBlocked(const SearchIndexEntry& entry)
{
    return Tools::shouldBlockProgramFromUser(legalAgeOf(entry));
}

SearchTitleIndex::Index SearchTitleIndex::make(const QList<SearchIndexEntry>& entries)
{
    Index index;
    for (const SearchIndexEntry& entry : entries)
        index.insert(entry.text(QStringLiteral("title")), entry);
    // The age limit is applied to the entry that won its title.
    for (auto it = index.begin(); it != index.end();) {
        if (isBlocked(it.value()))
            it = index.erase(it);
        else
            ++it;
    }
    return index;
}

bool SearchTitleIndex::hasTitlesForLetter(const QStringList& titles, const QString& letter)
{
    return std::any_of(titles.begin(), titles.end(),
                       [&letter](const QString& title) { return TextMatching::hasPrefixIgnoringCase(title, letter); });
}

QStringList SearchTitleIndex::titlesForLetter(const QStringList& titles, const QString& letter)
{
    QStringList sorted = titles;
    // A copy is sorted, so the caller's list keeps its order.
    TextMatching::sortLocalizedCaseInsensitive(sorted);
    QStringList results;
    for (const QString& title : std::as_const(sorted)) {
        if (TextMatching::hasPrefixIgnoringCaseAndDiacritics(title, letter))
            results.append(title);
    }
    return results;
}

QStringList SearchTitleIndex::localMatches(const Index& index, const QString& query)
{
    const qsizetype length = query.size();
    // Prefixing a space matches the query only at the start of a later word: "ab" matches "The
    // Abyss" through " Ab", but not "Kebab".
    const QString wordStart = QLatin1Char(' ') + query;
    QStringList prefixMatches;
    QStringList wordMatches;
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        const QString& title = it.key();
        // A title shorter than the query can neither begin with it nor contain the longer
        // space-prefixed form.
        if (isBlocked(it.value()) || title.size() < length)
            continue;
        if (QStringView(title).left(length).compare(query, Qt::CaseInsensitive) == 0) {
            prefixMatches.append(title);
            // QMap walks keys in case-sensitive order, so "first two" means the first two in that
            // order; the walk stops there because no top-up will be needed.
            if (length >= 2 && prefixMatches.size() == 2)
                break;
        } else if (title.contains(wordStart, Qt::CaseInsensitive)) {
            wordMatches.append(title);
        }
    }
    sortCaseInsensitive(prefixMatches);
    sortCaseInsensitive(wordMatches);
    // Example for query "ab" with titles "Abba", "Mr Ab" and "The Abyss": the prefix list holds
    // only "Abba", the sorted word list is ["Mr Ab", "The Abyss"], and one word match is taken,
    // giving ["Abba", "Mr Ab"].
    if (length >= 2 && prefixMatches.size() <= 1)
        prefixMatches.append(wordMatches.mid(0, 2 - prefixMatches.size()));
    return prefixMatches;
}
