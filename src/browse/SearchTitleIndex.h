#pragma once

#include "network/SearchIndexEntry.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The search screen's rules over its title index (title to search-index entry): building it
// from the index answer, the letters that have titles, a letter's results and the local matches
// of a typed query. Titles the current profile's age limit hides count as absent.
class SearchTitleIndex {
public:
    using Index = QMap<QString, SearchIndexEntry>;

    // The 29 letters of the letter row: "A" to "Z", then "Æ", "Ø", "Å".
    static const QStringList& letters();

    // Title to entry in answer order (a later entry of a title replaces the earlier one),
    // without the titles the age limit hides.
    static Index make(const QList<SearchIndexEntry>& entries);
    // The entry's "legalAge" as the age-limit rule reads it: text as it is, a number as its
    // digits, anything else as no rating.
    static std::optional<QString> legalAgeOf(const SearchIndexEntry& entry);
    static bool isBlocked(const SearchIndexEntry& entry);

    // Whether some title begins with the letter, ignoring case but not diacritics.
    static bool hasTitlesForLetter(const QStringList& titles, const QString& letter);
    // The titles that begin with the letter ignoring case and diacritics, in Norwegian
    // case-insensitive order.
    static QStringList titlesForLetter(const QStringList& titles, const QString& letter);

    // The local part of a typed query (non-empty, already trimmed). One character: every allowed
    // title that begins with it, ignoring case. Two or more: the first two such titles the walk
    // finds, topped up to two by titles in which a later word begins with the query. Each part
    // sorted case-insensitively.
    static QStringList localMatches(const Index& index, const QString& query);
};
