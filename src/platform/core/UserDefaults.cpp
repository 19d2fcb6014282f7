/*
 * Keeps a dictionary of property-list values in one XML property-list file, with registered
 * defaults held beneath it in memory only. The file is read lazily on first access and each change
 * is written back at once; public methods take the mutex and the Locked helpers expect it held.
 * Values are normalized on the way in to the shape a read of the file gives, so memory and disk
 * compare equal. An unreadable file leaves the store empty and is copied aside before the next
 * save overwrites it; a failed save is remembered and retried.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/Bundle.h"
#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace platform {

namespace {

const QString fallbackIdentifier = QStringLiteral("no.pobbo.app");

// The bundle identifier made safe as a file name.
QString preferencesFileName()
{
    // An empty identifier takes a fixed fallback; then characters other than letters, digits, '.',
    // '-' and '_' become '_', and a leading dot gets '_' in front, so "my app/x" gives
    // "my_app_x.plist".
    QString identifier = Bundle::main().bundleIdentifier();
    if (identifier.isEmpty())
        identifier = fallbackIdentifier;
    for (QChar& c : identifier) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_'))
            c = u'_';
    }
    if (identifier.startsWith(u'.'))
        identifier.prepend(u'_');
    return identifier + QStringLiteral(".plist");
}

bool isIntegerValue(const QVariant& value)
{
    return PropertyList::isIntegerType(value.typeId());
}

bool isRealValue(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The form a value has after a trip through the file, so memory and disk always agree.
QVariant normalized(const QVariant& value)
{
    // Hashes become maps, QStringList becomes a list of strings, float widens to double and dates
    // move to UTC; changeLocked compares types, so without this an int 5 set again would differ
    // from the qlonglong 5 read back.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), normalized(it.value()));
        return map;
    }
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash source = value.toHash();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), normalized(it.value()));
        return map;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QVariant& item : value.toList())
            list.append(normalized(item));
        return list;
    }
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC();
    default:
        break;
    }
    // Any integer width becomes qlonglong except an unsigned value above the signed maximum: 5u
    // gives qlonglong 5, while 2^63 stays qulonglong.
    if (isIntegerValue(value)) {
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            const qulonglong big = value.toULongLong();
            if (big > qulonglong(std::numeric_limits<qlonglong>::max()))
                return QVariant(big);
        }
        return QVariant(value.toLongLong());
    }
    return value;
}

// Truncates toward zero (2.9 gives 2, -2.9 gives -2); NaN gives 0, and values at or beyond ±2^63
// are clamped, as converting an out-of-range double to an integer is undefined.
qlonglong truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qlonglong>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qlonglong>::min();
    return qlonglong(value);
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults(const QString& filePath) : explicitPath_(filePath) { }

// --- Loading and saving --------------------------------------------------------------------------

QString UserDefaults::resolvedPathLocked() const
{
    // Resolved once and cached, so Files::dataRoot is read on first access; a later change is seen
    // only after reloadFromDisk or resetForTesting clears path_.
    if (path_.isEmpty()) {
        path_ = !explicitPath_.isEmpty()
            ? explicitPath_
            : Files::dataRoot() + QStringLiteral("/Library/Preferences/") + preferencesFileName();
    }
    return path_;
}

void UserDefaults::ensureLoadedLocked() const
{
    if (loaded_)
        return;
    // Set before reading, so a damaged file is read and warned about once, not on every lookup; a
    // missing file is simply empty.
    loaded_ = true;
    damaged_ = false;
    stored_.clear();
    const QString path = resolvedPathLocked();
    if (!QFileInfo::exists(path))
        return;
    QString error;
    const std::optional<QVariant> value = PropertyList::readFile(path, &error);
    if (value && value->typeId() == QMetaType::QVariantMap) {
        stored_ = value->toMap();
        return;
    }
    damaged_ = true;
    lastError_ = value ? QStringLiteral("%1: not a dictionary").arg(path) : error;
    qWarning("UserDefaults: starting empty, the file is damaged: %s", qPrintable(lastError_));
}

// Writes only the stored dictionary, never registered defaults; on failure unsaved_ stays set so
// synchronize and the next change retry.
bool UserDefaults::saveLocked()
{
    const QString path = resolvedPathLocked();
    QString error;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("Cannot create the folder of %1").arg(path);
    } else {
        if (damaged_) {
            // Keep the unreadable file beside the new one rather than losing it outright.
            const QString aside = path + QStringLiteral(".damaged");
            // QFile::copy will not overwrite, so the older copy goes first; only the latest
            // damaged file is kept.
            QFile::remove(aside);
            QFile::copy(path, aside);
            damaged_ = false;
        }
        if (PropertyList::writeFile(path, stored_, &error)) {
            unsaved_ = false;
            lastError_.clear();
            return true;
        }
    }
    unsaved_ = true;
    lastError_ = error;
    qWarning("UserDefaults: cannot save: %s", qPrintable(error));
    return false;
}

// A nullopt value removes the key. Nothing is written when the key already has the same type and
// value, or is already absent, unless an earlier save failed. The type test matters because
// QVariant compares numbers across types, so replacing qlonglong 1 with 1.0 still saves. A failed
// save keeps the new value in memory.
bool UserDefaults::changeLocked(const QString& key, const std::optional<QVariant>& value)
{
    ensureLoadedLocked();
    const auto existing = stored_.constFind(key);
    if (value) {
        if (existing != stored_.constEnd() && existing->typeId() == value->typeId() && *existing == *value
            && !unsaved_)
            return true;
        stored_.insert(key, *value);
    } else {
        if (existing == stored_.constEnd() && !unsaved_)
            return true;
        stored_.remove(key);
    }
    return saveLocked();
}

std::optional<QVariant> UserDefaults::lookupLocked(const QString& key) const
{
    // Stored values win over registered defaults.
    ensureLoadedLocked();
    const auto stored = stored_.constFind(key);
    if (stored != stored_.constEnd())
        return *stored;
    const auto registered = registered_.constFind(key);
    if (registered != registered_.constEnd())
        return *registered;
    return std::nullopt;
}

// --- Reading -------------------------------------------------------------------------------------

QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return lookupLocked(key).value_or(QVariant());
}

qlonglong UserDefaults::integerForKey(const QString& key) const
{
    // Reals truncate, bools give 1 or 0, and trimmed text is read as an integer, then as a real: "
    // 42 " gives 42, "3.7" gives 3, "abc" gives 0.
    const QVariant value = objectForKey(key);
    if (isIntegerValue(value))
        return value.toLongLong();
    if (isRealValue(value))
        return truncated(value.toDouble());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        if (ok)
            return number;
        const double real = text.toDouble(&ok);
        return ok ? truncated(real) : 0;
    }
    return 0;
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isIntegerValue(value))
        return value.toLongLong() != 0 || value.toULongLong() != 0;
    if (isRealValue(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        // "yes", "true", "y" and "t" in any case are true; other text is true only as a non-zero
        // number, so "2" is true and "no" or "0.0" false.
        if (text == u"yes" || text == u"true" || text == u"y" || text == u"t")
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0.0;
    }
    return false;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (isIntegerValue(value) || isRealValue(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    return 0.0;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (isIntegerValue(value))
        return value.toString();
    if (isRealValue(value))
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    // Dates, data, arrays and dictionaries give an empty string.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QDateTime UserDefaults::dateForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // Returned only when stored with exactly this type, without conversion; a QStringList was
    // normalized to a QVariantList, so arrayForKey returns it.
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(mutex_);
    ensureLoadedLocked();
    // Stored values overwrite registered ones with the same key.
    QVariantMap all = registered_;
    all.insert(stored_);
    return all;
}

// --- Writing -------------------------------------------------------------------------------------

bool UserDefaults::setObject(const QVariant& value, const QString& key)
{
    // An invalid QVariant means removal; a refused type leaves the file untouched.
    if (!value.isValid())
        return removeObjectForKey(key);
    if (!PropertyList::isPropertyListValue(value)) {
        qWarning("UserDefaults: refusing a value of type %s for \"%s\"", value.typeName(), qPrintable(key));
        return false;
    }
    std::lock_guard lock(mutex_);
    return changeLocked(key, normalized(value));
}

bool UserDefaults::setInteger(qlonglong value, const QString& key)
{
    return setObject(QVariant(value), key);
}

bool UserDefaults::setBool(bool value, const QString& key)
{
    return setObject(QVariant(value), key);
}

bool UserDefaults::setDouble(double value, const QString& key)
{
    return setObject(QVariant(value), key);
}

bool UserDefaults::removeObjectForKey(const QString& key)
{
    std::lock_guard lock(mutex_);
    return changeLocked(key, std::nullopt);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(mutex_);
    // Never saved; registering a key again replaces its earlier default.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        registered_.insert(it.key(), normalized(it.value()));
}

QVariantMap UserDefaults::registeredDefaults() const
{
    std::lock_guard lock(mutex_);
    return registered_;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    ensureLoadedLocked();
    // Writes only when an earlier save failed.
    return !unsaved_ || saveLocked();
}

QString UserDefaults::filePath() const
{
    std::lock_guard lock(mutex_);
    return resolvedPathLocked();
}

QString UserDefaults::lastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

// --- Tests ---------------------------------------------------------------------------------------

void UserDefaults::reloadFromDisk()
{
    std::lock_guard lock(mutex_);
    // Forgets registered defaults and the cached path, then reads the file afresh;
    // ensureLoadedLocked resets damaged_.
    registered_.clear();
    stored_.clear();
    unsaved_ = false;
    lastError_.clear();
    path_.clear();
    loaded_ = false;
    ensureLoadedLocked();
}

void UserDefaults::resetForTesting()
{
    std::lock_guard lock(mutex_);
    registered_.clear();
    stored_.clear();
    unsaved_ = false;
    damaged_ = false;
    lastError_.clear();
    path_.clear();
    // Deletes the file and its damaged copy, then marks the store loaded so it starts empty
    // without reading disk.
    const QString path = resolvedPathLocked();
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".damaged"));
    loaded_ = true;
}

} // namespace platform
