// The parental PIN: which ratings the setting locks, and the check of a PIN against its
// stored salted hash.

#include "helpers/CommonTools.h"

#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

const QString settingKey = QStringLiteral("parentalControlSetting");
const QString pinCodeKey = QStringLiteral("parentalControlPinCode");
const QString saltSettingKey = QStringLiteral("pinHashSalt");

// A usable salt is exactly 32 hexadecimal digits; anything else means the PIN cannot be
// checked at all.
bool isUsableSalt(const QString& salt)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return form.match(salt).hasMatch();
}

// Compares two digests without stopping at the first difference, so the time taken says
// nothing about how much of a guess was right.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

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
    // Fails closed: with no stored hash or no usable salt no PIN is right.
    const QString stored = platform::UserDefaults::standard().stringForKey(pinCodeKey);
    if (stored.isEmpty() || !isUsableSalt(platform::Settings::instance().value(saltSettingKey)))
        return false;
    return equalInConstantTime(saltAndHashString(QString::number(pin)).toLatin1(), stored.toLatin1());
}

QString CommonTools::computeSHA256DigestForString(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}
