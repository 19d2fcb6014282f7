#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace platform {

// The app's texts in the user's language, read from the bundle's strings table
// "<language>.lproj/Localizable.strings". The table is written in the classic form
//
//     /* a comment */
//     "Key" = "Value";   // another comment
//
// in UTF-8 (UTF-16 with a byte-order mark is read too). Values may hold the escapes \" \\ \n
// \t \r and \Uxxxx / \uxxxx. A key the table lacks gives the key itself, so a missing or
// damaged table never leaves a label blank.
class LocalizedStrings {
public:
    // The table of the main bundle. It is read on first use and again whenever the main
    // bundle is pointed at another folder.
    static LocalizedStrings& main();

    // The text of `key`, or `key` itself when the table has none.
    QString string(const QString& key);
    // Whether the table has `key`.
    bool contains(const QString& key);

    // The languages whose folders are searched, in order: the bundle's development region
    // (Info.plist "CFBundleDevelopmentRegion"), the other name of Norwegian ("nb" and "no"
    // stand for each other), then "Base". When none of these has a table, the first
    // "Localizable.strings" found in the bundle serves.
    QStringList searchedLanguages();
    // The file the table was read from; empty when the bundle has none.
    QString tablePath();
    // Forgets the table so the next lookup reads it again (tests; after the files change).
    void reload();

    // Parses the text of a strings table. On a syntax error `error` says where, and the pairs
    // read before it are returned.
    static QHash<QString, QString> parse(const QString& text, QString* error = nullptr);
    // Decodes a table file's bytes (UTF-8, or UTF-16 when it starts with a byte-order mark).
    static QString decode(const QByteArray& bytes);

    LocalizedStrings(const LocalizedStrings&) = delete;
    LocalizedStrings& operator=(const LocalizedStrings&) = delete;

private:
    LocalizedStrings() = default;

    // Reads the table when it has not been read for the bundle's current folder. Caller holds mutex_.
    void ensureLoaded();

    std::mutex mutex_;
    std::optional<QString> loadedFor_;
    QString path_;
    QStringList languages_;
    QHash<QString, QString> table_;
};

// The text of `key` in the main bundle's table (the key itself when missing).
QString localizedString(const QString& key);

} // namespace platform
