/*
 * Keeps the crash reporter's keys and breadcrumbs under one mutex. After each change, and on start
 * and stop, publishLocked() renders the full report text and hands it with the report path to
 * CrashSignalHandler, which writes it when a fatal signal comes. start() first takes over the last
 * crash's report, then publishes, then installs the handler, and undoes the start if installing
 * fails. Helper functions shape values into short single lines by cutting them with a marker,
 * giving objects a text form and escaping backslashes and line breaks.
 */
#include "platform/reporting/CrashReporter.h"

#include "platform/reporting/CrashSignalHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>

namespace platform::reporting {

namespace {

Q_LOGGING_CATEGORY(crashLog, "platform.crashreporter")

QString truncated(QString text, int maxLength)
{
    // Cuts to maxLength characters and adds "…", dropping a trailing high surrogate so no pair is
    // split. For example, "abcdef" with 4 gives "abcd…".
    if (text.size() <= maxLength)
        return text;
    text.truncate(maxLength);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text + QStringLiteral("…");
}

QString objectText(const QVariant& value)
{
    // An invalid or null variant reads "(null)". Lists and maps become compact JSON, other
    // string-convertible values their string, and anything else "<type name>".
    if (!value.isValid() || value.isNull())
        return QStringLiteral("(null)");
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(value.typeName()));
}

// A report has one entry per line: line breaks inside a value are shown escaped.
QString oneLine(QString text)
{
    // Backslashes are doubled first; if this came later, the backslashes of the new \n and \r
    // escapes would be doubled too.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

QString renderedValue(const QVariant& value)
{
    // Bools read true or false; everything else goes through its string form and oneLine.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return oneLine(value.toString());
}

QString readReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(crashLog) << "Cannot read the last crash report" << path << file.errorString();
        return {};
    }
    // At most kMaxReportBytes are read; if the file cannot be opened, the text is empty.
    return QString::fromUtf8(file.read(CrashReporter::kMaxReportBytes));
}

// Moves a report left by the last crash aside, so the next crash cannot overwrite it, and returns
// its text.
QString takeLastCrashReport(const QDir& folder)
{
    const QString lastPath = folder.filePath(CrashReporter::lastCrashFileName);
    const QString previousPath = folder.filePath(CrashReporter::previousCrashFileName);
    const QFileInfo last(lastPath);
    if (last.isSymLink()) {
        // Never ours (the handler refuses to follow links): drop the link, not its target.
        qCWarning(crashLog) << "Removing a link in place of the crash report" << lastPath;
        QFile::remove(lastPath);
        return {};
    }
    if (!last.exists())
        return {};
    // A directory or other non-file under the name is left in place, and no report is offered.
    if (!last.isFile()) {
        qCWarning(crashLog) << "Not a crash report file:" << lastPath;
        return {};
    }

    // The old previous report goes first, since QFile::rename does not overwrite an existing file.
    if (QFileInfo(previousPath).isSymLink() || QFileInfo(previousPath).isFile())
        QFile::remove(previousPath);
    if (QFile::rename(lastPath, previousPath))
        return readReport(previousPath);

    qCWarning(crashLog) << "Cannot move the crash report aside; reading it in place" << lastPath;
    const QString text = readReport(lastPath);
    // It is removed after reading, so the same report is not offered again at the next start.
    QFile::remove(lastPath);
    return text;
}

} // namespace

CrashReporter& CrashReporter::shared()
{
    static CrashReporter* instance = new CrashReporter; // never destroyed: a crash may come at exit
    return *instance;
}

bool CrashReporter::start(const QString& reportFolder)
{
    std::lock_guard lock(mutex_);
    if (started_) {
        qCWarning(crashLog) << "The crash reporter already runs, reporting into" << folder_;
        return false;
    }
    if (reportFolder.trimmed().isEmpty()) {
        qCWarning(crashLog) << "No folder given for crash reports";
        return false;
    }
    const QString folder = QDir::cleanPath(QFileInfo(reportFolder).absoluteFilePath());
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        qCWarning(crashLog) << "Cannot use the crash report folder" << folder;
        return false;
    }

    // The report is taken before the handler is installed, so no new crash file can replace it
    // before it is moved aside.
    lastCrashReport_ = takeLastCrashReport(QDir(folder));
    folder_ = folder;
    started_ = true;
    // Publishing before installing gives the handler the text and path from its first moment.
    publishLocked();
    if (!CrashSignalHandler::install()) {
        qCWarning(crashLog) << "Cannot install the fatal-signal handler";
        // On failure the start is undone and an empty report published; lastCrashReport_ still
        // holds what was taken.
        started_ = false;
        folder_.clear();
        publishLocked();
        return false;
    }
    return true;
}

bool CrashReporter::isStarted() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

QString CrashReporter::reportFolder() const
{
    std::lock_guard lock(mutex_);
    return folder_;
}

QString CrashReporter::lastCrashReport() const
{
    std::lock_guard lock(mutex_);
    return lastCrashReport_;
}

void CrashReporter::stop()
{
    std::lock_guard lock(mutex_);
    // After uninstalling, everything is cleared and publishLocked() passes an empty path and text.
    CrashSignalHandler::uninstall();
    started_ = false;
    folder_.clear();
    lastCrashReport_.clear();
    keys_.clear();
    breadcrumbs_.clear();
    publishLocked();
}

void CrashReporter::setObjectValue(const QVariant& value, const QString& key)
{
    // The object's text is cut to kMaxValueLength; bool and int values are stored as they are.
    setValue(key, truncated(objectText(value), kMaxValueLength));
}

void CrashReporter::setBoolValue(bool value, const QString& key)
{
    setValue(key, value);
}

void CrashReporter::setIntValue(std::int32_t value, const QString& key)
{
    setValue(key, int(value));
}

void CrashReporter::log(const char* function, int line, const QString& message)
{
    // A null function name reads "(null)".
    const QString name = function != nullptr ? QString::fromUtf8(function) : QStringLiteral("(null)");
    // Built piece by piece: a '%' in the message is text, not a format directive.
    appendLine(name + QStringLiteral(" line ") + QString::number(line) + QStringLiteral(" $ ") + message);
}

void CrashReporter::recordError(const QString& domain, qint64 code, const QString& message)
{
    appendLine(QStringLiteral("Error ") + domain + QStringLiteral(" code ") + QString::number(code)
               + QStringLiteral(" $ ") + message);
}

QVariantMap CrashReporter::keys() const
{
    std::lock_guard lock(mutex_);
    return keys_;
}

QStringList CrashReporter::breadcrumbs() const
{
    std::lock_guard lock(mutex_);
    return QStringList(breadcrumbs_.begin(), breadcrumbs_.end());
}

void CrashReporter::setValue(const QString& key, QVariant value)
{
    std::lock_guard lock(mutex_);
    // Key names are cut like values. A new name beyond kMaxKeys is dropped and logged, but an
    // existing key can still be replaced: with 64 keys held, a 65th name is refused.
    const QString name = truncated(key, kMaxValueLength);
    if (!keys_.contains(name) && keys_.size() >= kMaxKeys) {
        qCWarning(crashLog) << "Too many crash report keys; dropping" << name;
        return;
    }
    keys_.insert(name, std::move(value));
    publishLocked();
}

void CrashReporter::appendLine(QString line)
{
    std::lock_guard lock(mutex_);
    breadcrumbs_.push_back(truncated(std::move(line), kMaxLineLength));
    // Only the newest kMaxBreadcrumbs lines stay, so the 201st line pushes out the oldest.
    while (breadcrumbs_.size() > size_t(kMaxBreadcrumbs))
        breadcrumbs_.pop_front();
    publishLocked();
}

void CrashReporter::publishLocked() const
{
    if (!started_) {
        CrashSignalHandler::publish({}, {});
        return;
    }

    QString text;
    const QString application = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    if (!application.isEmpty())
        text += QStringLiteral("Application: ") + oneLine(application)
            + (version.isEmpty() ? QString() : QLatin1Char(' ') + oneLine(version)) + QLatin1Char('\n');
    // QMap iterates in key order, so keys appear sorted by name rather than in the order they were
    // set.
    text += QStringLiteral("\nCustom keys (%1):\n").arg(keys_.size());
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        text += QStringLiteral("  ") + oneLine(it.key()) + QStringLiteral(" = ") + renderedValue(it.value())
            + QLatin1Char('\n');
    text += QStringLiteral("\nBreadcrumbs (%1, oldest first):\n").arg(breadcrumbs_.size());
    for (const QString& line : breadcrumbs_)
        text += QStringLiteral("  ") + oneLine(line) + QLatin1Char('\n');

    // The path is encoded for the file system; both path and text are handed over as std::string.
    CrashSignalHandler::publish(QFile::encodeName(QDir(folder_).filePath(lastCrashFileName)).toStdString(),
                                text.toStdString());
}

} // namespace platform::reporting
