/*
 * Locates the bundle's resource folder and serves resource paths and the Info dictionary from it.
 * The main bundle's folder is chosen once by defaultResourcesPath and stored cleaned. One mutex
 * guards it together with the cached Info dictionary, which setResourcesPath drops so that the
 * next infoDictionary call reads the new folder's file. pathForResource checks the name, tries the
 * folder itself, then searches subfolders; propertyList reads "<name>.plist" through it.
 */
#include "platform/core/Bundle.h"

#include "platform/core/FilesDetail.h"
#include "platform/core/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#ifndef POBBO_RESOURCES_DIR
// Empty unless the build defines it; an empty value makes defaultResourcesPath skip this
// candidate.
#define POBBO_RESOURCES_DIR ""
#endif
// Where an installed program finds its resources, relative to its own folder
// ("../share/pobbo/resources" for bin/pobbo).
#ifndef POBBO_INSTALLED_RESOURCES_DIR
#define POBBO_INSTALLED_RESOURCES_DIR ""
#endif

namespace platform {

using detail::setError;

namespace {

bool isSafeResourceName(const QString& name)
{
    // Rejects empty names, NUL characters, absolute paths and any ".." segment, so the joined path
    // cannot climb above the root: "a/b.png" passes, "a/../b" does not.
    return !name.isEmpty() && !name.contains(QChar(0)) && !QDir::isAbsolutePath(name)
        && !name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

QString resourceFileName(const QString& name, const QString& type)
{
    QString extension = type;
    // Leading dots are stripped, so the types "png", ".png" and "..png" all give "name.png"; an
    // empty or all-dot type leaves the bare name.
    while (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

} // namespace

Bundle& Bundle::main()
{
    static Bundle bundle(defaultResourcesPath());
    return bundle;
}

Bundle::Bundle(const QString& resourcesPath) : resourcesPath_(QDir::cleanPath(resourcesPath)) { }

QString Bundle::defaultResourcesPath()
{
    const QString fromEnvironment = qEnvironmentVariable("POBBO_RESOURCES_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    // An installed program uses its installed copy, even where the source tree it was built
    // from is still around.
    const QString installed = QStringLiteral(POBBO_INSTALLED_RESOURCES_DIR);
    // applicationDirPath needs a running application object, so without one the installed and
    // beside candidates are skipped.
    if (!installed.isEmpty() && QCoreApplication::instance()) {
        const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + installed);
        if (QFileInfo(path + QStringLiteral("/Info.plist")).isFile())
            return path;
    }
    const QString built = QStringLiteral(POBBO_RESOURCES_DIR);
    if (!built.isEmpty() && QFileInfo(built).isDir())
        return built;
    // An installed copy without its source tree: resources beside the program.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
        if (QFileInfo(beside).isDir())
            return beside;
    }
    // When no candidate is found, the built path is returned even if it is empty or missing, and
    // pathForResource then finds nothing.
    return built;
}

QString Bundle::resourcesPath() const
{
    std::lock_guard lock(mutex_);
    return resourcesPath_;
}

void Bundle::setResourcesPath(const QString& path)
{
    std::lock_guard lock(mutex_);
    resourcesPath_ = QDir::cleanPath(path);
    info_.reset();
}

QVariantMap Bundle::infoDictionary() const
{
    std::lock_guard lock(mutex_);
    // Read lazily under the lock. A failed read caches an empty map, so the warning is logged once
    // per folder rather than on every lookup.
    if (!info_) {
        QString error;
        const auto value = PropertyList::readFile(resourcesPath_ + QStringLiteral("/Info.plist"), &error);
        if (value && value->typeId() == QMetaType::QVariantMap) {
            info_ = value->toMap();
        } else {
            qWarning("Bundle: no usable Info.plist in %s: %s", qPrintable(resourcesPath_),
                     qPrintable(value ? QStringLiteral("not a dictionary") : error));
            info_ = QVariantMap();
        }
    }
    return *info_;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const
{
    return infoDictionary().value(key);
}

QString Bundle::bundleIdentifier() const
{
    return objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")).toString();
}

QString Bundle::pathForResource(const QString& name, const QString& type) const
{
    const QString fileName = resourceFileName(name, type);
    if (!isSafeResourceName(fileName))
        return {};
    const QString root = resourcesPath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return {};

    const QString direct = root + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(direct))
        return direct;
    // A name that names a subfolder is looked for only at that exact place and never searched for.
    if (fileName.contains(QLatin1Char('/')))
        return {};

    // Resources may be sorted into subfolders; the shallowest match wins, then the first by path.
    QString best;
    QDirIterator it(root, { fileName }, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString found = it.next();
        if (it.fileName() != fileName) // the name filter treats * ? [ as wildcards
            continue;
        const auto depth = [](const QString& path) { return path.count(QLatin1Char('/')); };
        // Ties at equal depth go to the path that sorts first, so the result does not depend on
        // the iterator's order: root/a/x.png beats both root/b/x.png and root/b/c/x.png.
        if (best.isEmpty() || depth(found) < depth(best) || (depth(found) == depth(best) && found < best))
            best = found;
    }
    return best;
}

std::optional<QVariant> Bundle::propertyList(const QString& name, QString* error) const
{
    const QString path = pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty()) {
        setError(error, QStringLiteral("The bundle has no property list \"%1\"").arg(name));
        return std::nullopt;
    }
    return PropertyList::readFile(path, error);
}

} // namespace platform
