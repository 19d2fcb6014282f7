// The colour sets and themes of the bundle and the current profile's choice among them.
//
// Both property lists are read afresh on every call: they are small, the views ask only when
// they are set up or the theme changes, and so an answer always follows the profile as stored.

#include "helpers/Tools.h"

#include "app/AppConstants.h"

#include "platform/core/Bundle.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QLoggingCategory>

namespace {

// Warnings about unreadable theme or colour files go to this category.
Q_LOGGING_CATEGORY(lcTheme, "pobbo.helpers.theme")

const QString kColorsPaletteResource = QStringLiteral("ColorsPalette");
const QString kThemesDataResource = QStringLiteral("ThemesData");
const QString kBirthdayThemeId = QStringLiteral("theme_birthday");
const QString kMainColorKey = QStringLiteral("mainColor");
const QString kSecondaryColorKey = QStringLiteral("secondaryColor");
const QString kIsLightKey = QStringLiteral("isLight");

// Returns nullopt when the bundle cannot give the named list, after logging the reader's error
// text.
std::optional<QVariant> readBundleList(const QString& name)
{
    QString error;
    auto list = platform::Bundle::main().propertyList(name, &error);
    if (!list)
        qCWarning(lcTheme) << "cannot read the bundle list" << name << ":" << error;
    return list;
}

// A row is usable when it is a list of texts with at least an id; anything else in the file is
// left out rather than read past its end.
std::optional<Tools::ThemeRow> themeRowFrom(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    Tools::ThemeRow row;
    for (const QVariant& element : value.toList()) {
        // One non-text element rejects the whole row rather than being skipped. Skipping it would
        // shift the positions of the fields after it.
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        row.append(element.toString());
    }
    // Rejecting empty rows lets callers read the id of any row that getAllThemes returns.
    if (row.isEmpty())
        return std::nullopt;
    return row;
}

std::optional<Tools::ThemeRow> firstThemeRow()
{
    const auto themes = Tools::getAllThemes();
    // A file that reads as an empty array gives nullopt here, just as a missing file does.
    if (!themes || themes->isEmpty())
        return std::nullopt;
    return themes->first();
}

// Rows are searched in file order, and only the first row with a matching id is returned.
std::optional<Tools::ThemeRow> firstThemeRowWithId(const QString& id)
{
    const auto themes = Tools::getAllThemes();
    if (!themes)
        return std::nullopt;
    for (const Tools::ThemeRow& row : *themes) {
        if (row.at(Tools::themeRowIdIndex) == id)
            return row;
    }
    return std::nullopt;
}

// One value of a colour set; an invalid QVariant when the file, the set or the key is missing.
QVariant colorSetValue(const QString& colorSetId, const QString& key)
{
    const auto colorSets = Tools::getAllColorSets();
    if (!colorSets)
        return {};
    // A missing set id gives an invalid QVariant, which fails the map check below.
    const QVariant colorSet = colorSets->value(colorSetId);
    if (colorSet.typeId() != QMetaType::QVariantMap)
        return {};
    return colorSet.toMap().value(key);
}

QColor colorOfSet(const QString& colorSetId, const QString& key)
{
    const QVariant value = colorSetValue(colorSetId, key);
    // A missing key or a non-text value gives nullopt, so colorWithHexString returns black.
    if (value.typeId() != QMetaType::QString)
        return Tools::colorWithHexString(std::nullopt);
    return Tools::colorWithHexString(value.toString());
}

} // namespace

std::optional<QVariantMap> Tools::getAllColorSets()
{
    const auto list = readBundleList(kColorsPaletteResource);
    if (!list)
        return std::nullopt;
    // The top level must be a dictionary keyed by colour set id.
    if (list->typeId() != QMetaType::QVariantMap) {
        qCWarning(lcTheme) << "the bundle list" << kColorsPaletteResource << "is not a dictionary";
        return std::nullopt;
    }
    return list->toMap();
}

// Damaged rows are logged and left out while the other rows are kept. An empty array gives an
// empty list, not nullopt.
std::optional<QList<Tools::ThemeRow>> Tools::getAllThemes()
{
    const auto list = readBundleList(kThemesDataResource);
    if (!list)
        return std::nullopt;
    if (list->typeId() != QMetaType::QVariantList) {
        qCWarning(lcTheme) << "the bundle list" << kThemesDataResource << "is not an array";
        return std::nullopt;
    }
    QList<ThemeRow> rows;
    for (const QVariant& value : list->toList()) {
        if (auto row = themeRowFrom(value))
            rows.append(*row);
        else
            qCWarning(lcTheme) << "left out a damaged theme row:" << value;
    }
    return rows;
}

QString Tools::currentSelectedColorId()
{
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    if (profile) {
        if (auto color = profile->color())
            return *color;
    }
    // A missing profile or a profile with no stored colour both give the default set.
    return kDefaultColorSetId;
}

std::optional<QString> Tools::currentSelectedThemeId()
{
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    if (profile) {
        if (auto theme = profile->theme())
            return theme;
    }
    // Without a stored theme, the id of the file's first row stands in; with no usable row, there
    // is no id.
    if (auto first = firstThemeRow())
        return first->at(themeRowIdIndex);
    return std::nullopt;
}

// A stored id that matches no row, for example a theme since removed from the bundle, falls back
// to the first row.
std::optional<Tools::ThemeRow> Tools::currentSelectedThemeInfo()
{
    if (const auto id = currentSelectedThemeId()) {
        if (auto row = firstThemeRowWithId(*id))
            return row;
    }
    return firstThemeRow();
}

std::optional<Tools::ThemeRow> Tools::getBirthdayTheme()
{
    return firstThemeRowWithId(kBirthdayThemeId);
}

QColor Tools::getThemeMainColor()
{
    // A selected set id missing from the file gives black, with no fallback to the default set.
    return colorOfSet(currentSelectedColorId(), kMainColorKey);
}

QColor Tools::getThemeSecondaryColor()
{
    return colorOfSet(currentSelectedColorId(), kSecondaryColorKey);
}

QColor Tools::getDefaultMainColor()
{
    return colorOfSet(kDefaultColorSetId, kMainColorKey);
}

QColor Tools::getDefaultSecondaryColor()
{
    return colorOfSet(kDefaultColorSetId, kSecondaryColorKey);
}

bool Tools::isTheSelectedColorLight()
{
    const QVariant value = colorSetValue(currentSelectedColorId(), kIsLightKey);
    // Both boolean and numeric plist values are accepted, so 1 is true and 0.0 is false; text such
    // as "true" and a missing key give false.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toDouble() != 0;
    default:
        return false;
    }
}
