/*
 * Loads the main bundle's strings table into a key-to-text hash and answers lookups from it. Every
 * public lookup takes mutex_ and calls ensureLoaded, which tries each language folder in turn,
 * falls back to any Localizable.strings the bundle finds, then decodes the file and hands the text
 * to parse. parse drives TableReader, which walks the text character by character, skipping blanks
 * and comments and reading quoted or bare tokens until the first syntax error; the pairs read
 * before that error are kept. The loaded table is tied to the bundle's resources path, so pointing
 * the bundle elsewhere, or calling reload, makes the next lookup read it again.
 */
#include "platform/core/LocalizedStrings.h"

#include "platform/core/Bundle.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace platform {

namespace {

const QString tableFileName = QStringLiteral("Localizable.strings");

// A reader over the text of a strings table that remembers where it is for error messages.
class TableReader {
public:
    // Keeps a reference, not a copy, so the text must outlive the reader, as parse's argument
    // does.
    explicit TableReader(const QString& text) : text_(text) { }

    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return atEnd() ? QChar() : text_.at(pos_); }

    // Skips blanks and both kinds of comment. False on an unterminated block comment.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++pos_;
            } else if (c == u'/' && next() == u'/') {
                // A line comment stops before its newline, which the next turn skips as a blank.
                while (!atEnd() && peek() != u'\n')
                    ++pos_;
            } else if (c == u'/' && next() == u'*') {
                const qsizetype end = text_.indexOf(QStringLiteral("*/"), pos_ + 2);
                if (end < 0) {
                    error_ = QStringLiteral("unterminated comment");
                    return false;
                }
                pos_ = end + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    // A quoted string with its escapes resolved, or a bare word of letters, digits and _.-$:/
    std::optional<QString> readToken()
    {
        if (peek() == u'"')
            return readQuoted();
        QString word;
        // A bare word ends at the first character outside the allowed set. An empty word means
        // nothing here starts a token, for example '=' where a key belongs.
        while (!atEnd() && isBareWordCharacter(peek()))
            word += text_.at(pos_++);
        if (word.isEmpty()) {
            error_ = QStringLiteral("expected a quoted text");
            return std::nullopt;
        }
        return word;
    }

    bool expect(QChar c)
    {
        // peek gives a null QChar at the end, which never matches, so running out of text is
        // reported as the missing character.
        if (peek() != c) {
            error_ = QStringLiteral("expected \"%1\"").arg(c);
            return false;
        }
        ++pos_;
        return true;
    }

    QString errorText() const
    {
        const qsizetype upTo = std::min(pos_, text_.size());
        const qsizetype line = text_.left(upTo).count(u'\n') + 1;
        return QStringLiteral("line %1: %2").arg(line).arg(error_);
    }

private:
    QChar next() const { return pos_ + 1 < text_.size() ? text_.at(pos_ + 1) : QChar(); }

    static bool isBareWordCharacter(QChar c)
    {
        return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-' || c == u'$' || c == u':'
            || c == u'/';
    }

    std::optional<QString> readQuoted()
    {
        ++pos_; // opening quote
        QString out;
        while (!atEnd()) {
            const QChar c = text_.at(pos_++);
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as unterminated
            // text.
            if (atEnd())
                break;
            const QChar e = text_.at(pos_++);
            switch (e.unicode()) {
            case 'n': out += u'\n'; break;
            case 't': out += u'\t'; break;
            case 'r': out += u'\r'; break;
            case 'U':
            case 'u': {
                bool ok = false;
                const uint code = text_.mid(pos_, 4).toUInt(&ok, 16);
                if (!ok || text_.mid(pos_, 4).size() != 4) {
                    error_ = QStringLiteral("bad \\u escape");
                    return std::nullopt;
                }
                out += QChar(char16_t(code));
                pos_ += 4;
                break;
            }
            default: out += e; break; // \" \\ \' and any other character stand for themselves
            }
        }
        error_ = QStringLiteral("unterminated quoted text");
        return std::nullopt;
    }

    const QString& text_;
    qsizetype pos_ = 0;
    QString error_;
};

QString readTableFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return LocalizedStrings::decode(file.readAll());
}

// "nb" (Bokmål) and "no" (Norwegian) name the same texts here.
QString otherNorwegianName(const QString& language)
{
    if (language == u"nb")
        return QStringLiteral("no");
    if (language == u"no")
        return QStringLiteral("nb");
    return {};
}

} // namespace

LocalizedStrings& LocalizedStrings::main()
{
    // Created on first call; every caller shares this one instance.
    static LocalizedStrings instance;
    return instance;
}

QString LocalizedStrings::decode(const QByteArray& bytes)
{
    // Either byte-order mark selects UTF-16.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        return decoder.decode(bytes);
    }
    // Without a UTF-16 mark the bytes are read as UTF-8. A UTF-8 byte-order mark decodes to U+FEFF
    // and is dropped, so it does not become part of the first key.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QHash<QString, QString> LocalizedStrings::parse(const QString& text, QString* error)
{
    QHash<QString, QString> table;
    TableReader reader(text);
    // On a syntax error this returns the pairs collected so far and writes where reading stopped.
    const auto fail = [&] {
        if (error)
            *error = reader.errorText();
        return table;
    };
    while (true) {
        if (!reader.skipSpaceAndComments())
            return fail();
        if (reader.atEnd())
            break;
        const std::optional<QString> key = reader.readToken();
        if (!key || !reader.skipSpaceAndComments())
            return fail();
        QString value = *key; // "Key"; alone stands for "Key" = "Key";
        if (reader.peek() == u'=') {
            // This cannot fail, since peek has just seen '='.
            reader.expect(u'=');
            if (!reader.skipSpaceAndComments())
                return fail();
            const std::optional<QString> read = reader.readToken();
            if (!read || !reader.skipSpaceAndComments())
                return fail();
            value = *read;
        }
        if (!reader.expect(u';'))
            return fail();
        // A key that appears again replaces the earlier value.
        table.insert(*key, value);
    }
    // Callers tell success by an empty error, since a partial table can also be non-empty.
    if (error)
        error->clear();
    return table;
}

void LocalizedStrings::ensureLoaded()
{
    Bundle& bundle = Bundle::main();
    const QString root = bundle.resourcesPath();
    // loadedFor_ is empty before the first load and after reload, so it then differs from any
    // root, even an empty one.
    if (loadedFor_ == root)
        return;
    loadedFor_ = root;
    table_.clear();
    path_.clear();

    languages_.clear();
    const QString region = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleDevelopmentRegion")).toString();
    // Example: region "en" gives en, nb, no, Base; region "nb" gives nb, no, Base. Duplicates and
    // an empty region are dropped.
    for (const QString& language : { region, otherNorwegianName(region), QStringLiteral("nb"),
                                     QStringLiteral("no"), QStringLiteral("Base") }) {
        if (!language.isEmpty() && !languages_.contains(language))
            languages_ << language;
    }
    for (const QString& language : std::as_const(languages_)) {
        const QString candidate = root + QLatin1Char('/') + language + QStringLiteral(".lproj/") + tableFileName;
        if (QFileInfo(candidate).isFile()) {
            path_ = candidate;
            break;
        }
    }
    if (path_.isEmpty())
        path_ = bundle.pathForResource(QStringLiteral("Localizable"), QStringLiteral("strings"));
    if (path_.isEmpty()) {
        qWarning("LocalizedStrings: the bundle %s has no Localizable.strings; keys are shown as they are",
                 qPrintable(root));
        return;
    }

    QString error;
    const QString text = readTableFile(path_, &error);
    // loadedFor_ is already set, so a failed read leaves an empty table that shows each key as
    // itself, with no retry until the root changes or reload is called.
    if (!error.isEmpty()) {
        qWarning("LocalizedStrings: cannot read %s: %s", qPrintable(path_), qPrintable(error));
        return;
    }
    table_ = parse(text, &error);
    if (!error.isEmpty())
        qWarning("LocalizedStrings: %s is damaged at %s; using the %lld texts before it",
                 qPrintable(path_), qPrintable(error), static_cast<long long>(table_.size()));
}

QString LocalizedStrings::string(const QString& key)
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    // The key itself is the default, so a missing entry never gives an empty text.
    return table_.value(key, key);
}

bool LocalizedStrings::contains(const QString& key)
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return table_.contains(key);
}

QStringList LocalizedStrings::searchedLanguages()
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return languages_;
}

QString LocalizedStrings::tablePath()
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return path_;
}

void LocalizedStrings::reload()
{
    std::lock_guard lock(mutex_);
    // Only the marker is reset; the old table stays in use until the next lookup reloads it.
    loadedFor_.reset();
}

QString localizedString(const QString& key)
{
    return LocalizedStrings::main().string(key);
}

} // namespace platform
