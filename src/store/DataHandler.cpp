// The store's single instance: opening the file, loading profiles and settings, saving.

#include "store/DataHandler.h"

#include "platform/core/Files.h"
#include "platform/data/ObjectStore.h"
#include "platform/reporting/CrashReporter.h"
#include "store/GlobalSettings.h"
#include "store/PobboModel.h"
#include "store/UserProfile.h"

#include <mutex>

using platform::data::ObjectStore;
using platform::data::objectsAs;

namespace {

// The holder is never destroyed: the store lives to the end of the process, and closing its
// database during static destruction (after the Qt application is gone) is not safe. Everything
// is saved by the time the process ends.
std::unique_ptr<DataHandler>& sharedInstance()
{
    static auto* instance = new std::unique_ptr<DataHandler>;
    return *instance;
}

std::mutex& sharedInstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

const QString kReportDomain = QStringLiteral("DataHandler");

} // namespace

DataHandler& DataHandler::sharedDataHandler()
{
    DataHandler* created = nullptr;
    {
        std::lock_guard lock(sharedInstanceMutex());
        if (sharedInstance())
            return *sharedInstance();
        sharedInstance().reset(new DataHandler());
        created = sharedInstance().get();
    }
    // Loading may create the default profile and so reach code that asks for the instance
    // again; by now it is there.
    created->loadData();
    return *created;
}

void DataHandler::resetSharedForTests()
{
    std::unique_ptr<DataHandler> closing;
    {
        std::lock_guard lock(sharedInstanceMutex());
        closing = std::move(sharedInstance());
    }
}

DataHandler::DataHandler()
{
    openStore();
}

DataHandler::~DataHandler() = default;

QString DataHandler::storeFilePath() const
{
    return store_ ? store_->path() : QString();
}

void DataHandler::openStore()
{
    const QString documents = platform::Files::documentsPath();
    if (documents.isEmpty()) {
        switchToMemoryStore(QStringLiteral("The Documents folder is not available."));
        return;
    }
    const QString path = documents + QLatin1Char('/') + PobboModel::name() + QStringLiteral(".sqlite");
    QString error;
    store_ = ObjectStore::open(PobboModel::description(), path, &error);
    if (!store_)
        switchToMemoryStore(QStringLiteral("The store file could not be opened (%1).").arg(error));
}

void DataHandler::switchToMemoryStore(const QString& reason)
{
    // The file stays as it is, so a later start (or a fixed app version) can still read it.
    auto& reporter = platform::reporting::CrashReporter::shared();
    reporter.recordError(kReportDomain, 1, reason + QStringLiteral(" Running on a store in memory."));
    reporter.log(Q_FUNC_INFO, __LINE__, QStringLiteral("store in memory: %1").arg(reason));

    QString error;
    store_ = ObjectStore::openInMemory(PobboModel::description(), &error);
    if (!store_)
        reporter.recordError(kReportDomain, 2, QStringLiteral("No store in memory either (%1).").arg(error));
}

void DataHandler::loadData()
{
    userProfilesArray_ = {};
    if (!store_)
        return;

    QString error;
    const QList<UserProfilePtr> fetched = objectsAs<UserProfile>(store_->fetchAll(UserProfile::entity(), {}, true, &error));
    if (!error.isEmpty()) {
        switchToMemoryStore(QStringLiteral("Reading the profiles failed (%1).").arg(error));
        createFallbackRecords();
        return;
    }
    // Unnamed profiles are listed only when there is nothing else: then the first of them
    // stands for the default profile. One is made only for a store that has none at all, so a
    // load never adds a row to a store that has one.
    for (const UserProfilePtr& profile : fetched) {
        if (profile->name())
            userProfilesArray_.append(profile);
    }
    if (userProfilesArray_.isEmpty() && !fetched.isEmpty())
        userProfilesArray_.append(fetched.first());
    if (fetched.isEmpty() && !creatingDefaults_) {
        creatingDefaults_ = true;
        saveNewUserProfileWithImage(QImage(), std::nullopt, -1, -1, std::nullopt, std::nullopt);
        creatingDefaults_ = false;
    }

    const QList<std::shared_ptr<GlobalSettings>> settings =
        objectsAs<GlobalSettings>(store_->fetchAll(GlobalSettings::entity(), {}, true, &error));
    if (!error.isEmpty()) {
        switchToMemoryStore(QStringLiteral("Reading the settings failed (%1).").arg(error));
        createFallbackRecords();
        return;
    }
    if (!settings.isEmpty())
        settings_ = settings.first();
    else if (!creatingDefaults_)
        createInitialSettings();
}

void DataHandler::createFallbackRecords()
{
    // A fresh profile (current) and settings record, unsaved, in the store in memory.
    userProfilesArray_ = {};
    settings_.reset();
    currentUserProfile_.reset();
    if (!store_)
        return;
    currentUserProfile_ = std::dynamic_pointer_cast<UserProfile>(store_->insert(UserProfile::entity()));
    settings_ = std::dynamic_pointer_cast<GlobalSettings>(store_->insert(GlobalSettings::entity()));
    if (currentUserProfile_)
        userProfilesArray_.append(currentUserProfile_);
}

void DataHandler::createInitialSettings()
{
    creatingDefaults_ = true;
    settings_ = std::dynamic_pointer_cast<GlobalSettings>(store_->insert(GlobalSettings::entity()));
    saveEntity();
    creatingDefaults_ = false;
}

void DataHandler::loadLastActiveUser()
{
    loadData();
    if (!userProfilesArray_.isEmpty())
        currentUserProfile_ = userProfilesArray_.last();
}

void DataHandler::saveEntity()
{
    // A failed save keeps the changes in memory; the next save tries again.
    if (store_)
        store_->save();
    loadData();
}

void DataHandler::saveContext()
{
    if (store_ && store_->hasChanges())
        store_->save();
}

QList<DataHandler::UserProfilePtr> DataHandler::getUserProfiles() const
{
    return userProfilesArray_;
}

unsigned DataHandler::getNumberOfUserProfiles() const
{
    return unsigned(userProfilesArray_.size());
}

bool DataHandler::isCurrentUserDefaultUser() const
{
    return userProfilesArray_.size() == 1 && !userProfilesArray_.first()->name();
}

DataHandler::UserProfilePtr DataHandler::currentUserProfile() const
{
    return currentUserProfile_;
}

void DataHandler::setCurrentUserProfile(const UserProfilePtr& profile)
{
    currentUserProfile_ = profile;
}

std::shared_ptr<GlobalSettings> DataHandler::settings() const
{
    return settings_;
}
