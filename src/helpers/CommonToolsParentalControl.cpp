// The parental PIN: which ratings the setting locks, and the check of a PIN against its
// stored salted hash.

#include "helpers/CommonTools.h"

#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"

#include <QCryptographicHash>

namespace {

const QString settingKey = QStringLiteral("parentalControlSetting");
const QString pinCodeKey = QStringLiteral("parentalControlPinCode");
const QString saltSettingKey = QStringLiteral("pinHashSalt");

qint64 parentalControlSetting()
{
    return platform::UserDefaults::standard().integerForKey(settingKey);
}

} // namespace

bool CommonTools::isParentalControlEnabled()
{
    return parentalControlSetting() != 0;
}

bool CommonTools::isParentalControlEnabledForProgram(const Program& program)
{
    const QString legalAge = program.legalAge().value_or(QString());
    const qint64 setting = parentalControlSetting();
    if (legalAge == QLatin1String("15"))
        return setting == 1;
    if (legalAge == QLatin1String("18"))
        return setting > 0;
    return false;
}

QString CommonTools::stringForParentalControlInt(qint64 value)
{
    if (value > 0)
        return QString::number(value == 1 ? 15 : 18);
    return QStringLiteral("Off");
}

QString CommonTools::saltAndHashString(const QString& text)
{
    return computeSHA256DigestForString(text + platform::Settings::instance().value(saltSettingKey));
}

bool CommonTools::validateInputForTextHash(qint64 pin)
{
    const QString stored = platform::UserDefaults::standard().stringForKey(pinCodeKey);
    return !stored.isEmpty() && saltAndHashString(QString::number(pin)) == stored;
}

QString CommonTools::computeSHA256DigestForString(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}
