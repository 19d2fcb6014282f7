// Colour sets and themes: the shipped bundle lists, the current profile's choice among them, and
// lists that are missing or damaged.

#include "helpers/Tools.h"

#include "platform/core/Bundle.h"
#include "platform/ui/image/SvgDocument.h"
#include "store/StoreTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

#include "model/QtPrinters.h" // readable Qt values in failure messages

namespace {

using platform::Bundle;

const QColor kBlack(Qt::black);

class ThemeColorSets : public storetest::StoreTest {
protected:
    // Makes a current profile with this colour set and theme (none: left unset).
    DataHandler::UserProfilePtr profileWith(const std::optional<QString>& color, const std::optional<QString>& theme)
    {
        auto profile = makeCurrentProfile(QStringLiteral("Ola"));
        store().updateColor(color);
        store().updateTheme(theme);
        return profile;
    }

    static QColor paletteColor(const QString& setId, const QString& key)
    {
        return Tools::colorWithHexString(Tools::getAllColorSets()->value(setId).toMap().value(key).toString());
    }
};

// Points the main bundle at a folder of the test's own for the life of the object.
class ScopedBundleFolder {
public:
    ScopedBundleFolder() : previous_(Bundle::main().resourcesPath()) { Bundle::main().setResourcesPath(folder_.path()); }
    ~ScopedBundleFolder() { Bundle::main().setResourcesPath(previous_); }

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray plist(const QByteArray& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
    }

private:
    QTemporaryDir folder_;
    QString previous_;
};

} // namespace

TEST(ThemeColorParsing, HexTextReadsSixDigitsWithAnOptionalPrefixAndNothingElse)
{
    const QColor orange(255, 136, 0);
    const std::vector<std::pair<std::optional<QString>, QColor>> cases = {
        {QStringLiteral(" 0xff8800\n"), orange},
        {QStringLiteral("ff8800"), orange},
        {QStringLiteral("0XFF8800"), orange},
        {QStringLiteral("\tFf8800  "), orange},
        {QStringLiteral("#ff8800"), kBlack},      // seven characters
        {QStringLiteral("ff88"), kBlack},         // too short
        {QStringLiteral("0Xff88"), kBlack},       // four digits after the prefix
        {QStringLiteral("0xff880011"), kBlack},   // eight digits after the prefix
        {QStringLiteral(""), kBlack},
        {std::nullopt, kBlack},
        {QStringLiteral("zz8800"), QColor(0, 136, 0)}, // a pair that is not hexadecimal counts as 0
        {QStringLiteral("f+8800"), QColor(0, 136, 0)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.value_or(QStringLiteral("<none>")).toStdString());
        const QColor color = Tools::colorWithHexString(text);
        EXPECT_EQ(color, expected);
        EXPECT_EQ(color.alpha(), 255);
    }
}

TEST(ThemeColorParsing, DarkerColourStepsDownAndStopsAtZero)
{
    const QColor darker = Tools::getDarkerColor(QColor::fromRgbF(0.05f, 0.5f, 1.0f, 0.4f));
    EXPECT_FLOAT_EQ(darker.redF(), 0.0f);
    EXPECT_NEAR(darker.greenF(), 0.4f, 1e-4);
    EXPECT_NEAR(darker.blueF(), 0.9f, 1e-4);
    EXPECT_NEAR(darker.alphaF(), 0.4f, 1e-4);
    // A colour given in another model is read as red, green and blue.
    EXPECT_NEAR(Tools::getDarkerColor(QColor::fromHsvF(0, 0, 1)).redF(), 0.9f, 1e-4);
    // Nothing to read: clear.
    EXPECT_EQ(Tools::getDarkerColor(QColor()), QColor(Qt::transparent));

    const QColor lighter = Tools::getLighterColor(QColor::fromRgbF(0.2f, 0.95f, 0.0f));
    EXPECT_NEAR(lighter.redF(), 0.3f, 1e-4);
    EXPECT_NEAR(lighter.blueF(), 0.1f, 1e-4);
}

TEST(ThemeBundleLists, ThePaletteHasLightAndDarkSetsInAValidForm)
{
    const auto sets = Tools::getAllColorSets();
    ASSERT_TRUE(sets);
    EXPECT_GE(sets->size(), 8);
    ASSERT_TRUE(sets->contains(QStringLiteral("colorset-1")));

    static const QRegularExpression hexForm(QStringLiteral("^(0[xX])?[0-9A-Fa-f]{6}$"));
    QSet<qlonglong> phoneOrders, padOrders;
    QSet<QString> mainColors;
    int light = 0;
    for (auto it = sets->cbegin(); it != sets->cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariantMap set = it.value().toMap();
        EXPECT_TRUE(hexForm.match(set.value("mainColor").toString()).hasMatch());
        EXPECT_TRUE(hexForm.match(set.value("secondaryColor").toString()).hasMatch());
        EXPECT_EQ(set.value("isLight").typeId(), QMetaType::Bool);
        EXPECT_FALSE(set.value("colorName").toString().isEmpty());
        light += set.value("isLight").toBool() ? 1 : 0;
        phoneOrders.insert(set.value("phoneOrder").toLongLong());
        padOrders.insert(set.value("padOrder").toLongLong());
        mainColors.insert(set.value("mainColor").toString().toUpper());
    }
    EXPECT_GE(light, 1);
    EXPECT_GE(sets->size() - light, 1);
    // The chooser sorts by these and finds a set's id back from its values.
    EXPECT_EQ(phoneOrders.size(), sets->size());
    EXPECT_EQ(padOrders.size(), sets->size());
    EXPECT_EQ(mainColors.size(), sets->size());
}

// Contrast ratio of white against a colour, by relative luminance (sRGB).
static double contrastWithWhite(const QColor& color)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    return 1.05 / (luminance + 0.05);
}

TEST(ThemeBundleLists, WhiteTextReadsOnEveryMainAndSecondaryColour)
{
    // White names lie on the main colour of every set (the profile picker), white titles and
    // buttons on the secondary colour (dialogs, the geo-block notice, search letters), in sizes
    // below 24 points, with no switch for light sets: every one needs 4.5:1.
    EXPECT_NEAR(contrastWithWhite(QColor(0x76, 0x76, 0x76)), 4.54, 0.01) << "the formula itself";
    const auto sets = Tools::getAllColorSets();
    ASSERT_TRUE(sets);
    for (auto it = sets->cbegin(); it != sets->cend(); ++it) {
        const QVariantMap set = it.value().toMap();
        for (const char* key : {"mainColor", "secondaryColor"}) {
            const QColor color = Tools::colorWithHexString(set.value(key).toString());
            EXPECT_GE(contrastWithWhite(color), 4.5) << qPrintable(it.key()) << " " << key << " " << qPrintable(color.name());
        }
    }
}

TEST(ThemeBundleLists, EveryThemePictureIsInTheBundleAndDraws)
{
    const auto themes = Tools::getAllThemes();
    ASSERT_TRUE(themes);
    EXPECT_GE(themes->size(), 4);
    ASSERT_TRUE(Tools::getBirthdayTheme());
    EXPECT_EQ(Tools::getBirthdayTheme()->at(Tools::themeRowIdIndex), "theme_birthday");

    bool someWithoutLightLayer = false;
    QSet<QString> ids;
    for (const Tools::ThemeRow& row : *themes) {
        SCOPED_TRACE(row.join(u',').toStdString());
        ASSERT_GE(row.size(), 2);
        ASSERT_LE(row.size(), 3);
        ids.insert(row.at(Tools::themeRowIdIndex));
        someWithoutLightLayer |= row.size() == 2;
        for (const QString& picture : row) {
            const QString path = Bundle::main().pathForResource(picture, QStringLiteral("svg"));
            ASSERT_FALSE(path.isEmpty()) << picture.toStdString();
            platform::ui::SvgDocument document;
            QString error;
            EXPECT_TRUE(document.load(path, &error)) << error.toStdString();
            EXPECT_FALSE(document.render(1).isNull());
        }
    }
    EXPECT_EQ(ids.size(), themes->size());
    EXPECT_TRUE(someWithoutLightLayer);
}

TEST_F(ThemeColorSets, WithoutAProfileChoiceTheDefaultsApply)
{
    // No current profile at all, then a profile that has chosen nothing.
    for (bool withProfile : {false, true}) {
        SCOPED_TRACE(withProfile);
        if (withProfile)
            profileWith(std::nullopt, std::nullopt);
        EXPECT_EQ(Tools::currentSelectedColorId(), "colorset-1");
        EXPECT_EQ(Tools::getThemeMainColor(), paletteColor("colorset-1", "mainColor"));
        EXPECT_EQ(Tools::getThemeSecondaryColor(), paletteColor("colorset-1", "secondaryColor"));
        EXPECT_NE(Tools::getThemeMainColor(), kBlack);
        EXPECT_EQ(Tools::currentSelectedThemeId(), Tools::getAllThemes()->first().first());
        EXPECT_EQ(Tools::currentSelectedThemeInfo(), Tools::getAllThemes()->first());
    }
}

TEST_F(ThemeColorSets, TheProfilesChoiceIsFollowedAndAnUnknownOneIsNotReplaced)
{
    const auto themes = *Tools::getAllThemes();
    profileWith(QStringLiteral("colorset-4"), themes.at(2).first());
    EXPECT_EQ(Tools::getThemeMainColor(), paletteColor("colorset-4", "mainColor"));
    EXPECT_EQ(Tools::getThemeSecondaryColor(), paletteColor("colorset-4", "secondaryColor"));
    EXPECT_EQ(Tools::isTheSelectedColorLight(), Tools::getAllColorSets()->value("colorset-4").toMap().value("isLight").toBool());
    EXPECT_EQ(Tools::currentSelectedThemeInfo(), themes.at(2));
    // The defaults stay those of the first set whatever the profile chose.
    EXPECT_EQ(Tools::getDefaultMainColor(), paletteColor("colorset-1", "mainColor"));
    EXPECT_EQ(Tools::getDefaultSecondaryColor(), paletteColor("colorset-1", "secondaryColor"));

    // A set or theme the bundle no longer has: black colours (not the defaults), the stored
    // theme id kept, the first theme shown.
    store().updateColor(QStringLiteral("colorset-99"));
    store().updateTheme(QStringLiteral("theme_gone"));
    EXPECT_EQ(Tools::getThemeMainColor(), kBlack);
    EXPECT_EQ(Tools::getThemeSecondaryColor(), kBlack);
    EXPECT_FALSE(Tools::isTheSelectedColorLight());
    EXPECT_EQ(Tools::currentSelectedThemeId(), "theme_gone");
    EXPECT_EQ(Tools::currentSelectedThemeInfo(), themes.first());
}

TEST_F(ThemeColorSets, MissingListsGiveBlackAndNoTheme)
{
    profileWith(QStringLiteral("colorset-1"), std::nullopt);
    ScopedBundleFolder bundle;
    EXPECT_FALSE(Tools::getAllColorSets());
    EXPECT_FALSE(Tools::getAllThemes());
    EXPECT_EQ(Tools::getThemeMainColor(), kBlack);
    EXPECT_EQ(Tools::getDefaultSecondaryColor(), kBlack);
    EXPECT_FALSE(Tools::isTheSelectedColorLight());
    EXPECT_EQ(Tools::currentSelectedThemeId(), std::nullopt);
    EXPECT_EQ(Tools::currentSelectedThemeInfo(), std::nullopt);
    EXPECT_EQ(Tools::getBirthdayTheme(), std::nullopt);

    // The profile's own theme id still answers; there is no row to show for it.
    store().updateTheme(QStringLiteral("theme_stars"));
    EXPECT_EQ(Tools::currentSelectedThemeId(), "theme_stars");
    EXPECT_EQ(Tools::currentSelectedThemeInfo(), std::nullopt);
}

TEST_F(ThemeColorSets, DamagedListsAreReadAsFarAsTheyGoAndNeverPastTheirEnd)
{
    profileWith(std::nullopt, std::nullopt);
    ScopedBundleFolder bundle;
    struct Case {
        const char* name;
        QByteArray palette;
        QByteArray themes;
        QColor mainColor;
        std::optional<QString> themeId;
        std::optional<Tools::ThemeRow> themeInfo;
    };
    const std::vector<Case> cases = {
        {"not XML", "{\"colorset-1\": 1}", "[[\"theme_a\"]]", kBlack, std::nullopt, std::nullopt},
        {"wrong kinds", ScopedBundleFolder::plist("<array/>"), ScopedBundleFolder::plist("<dict/>"), kBlack,
         std::nullopt, std::nullopt},
        {"empty", ScopedBundleFolder::plist("<dict/>"), ScopedBundleFolder::plist("<array/>"), kBlack, std::nullopt,
         std::nullopt},
        {"set not a dictionary, damaged rows left out",
         ScopedBundleFolder::plist("<dict><key>colorset-1</key><string>0x102030</string></dict>"),
         ScopedBundleFolder::plist("<array><array/><string>theme_x</string><array><integer>1</integer></array>"
                                   "<array><string>theme_a</string><string>bg_a</string></array></array>"),
         kBlack, QStringLiteral("theme_a"), Tools::ThemeRow{"theme_a", "bg_a"}},
        {"colour not text", ScopedBundleFolder::plist("<dict><key>colorset-1</key><dict><key>mainColor</key>"
                                                      "<integer>1056816</integer></dict></dict>"),
         ScopedBundleFolder::plist("<array><array><string>theme_a</string></array></array>"), kBlack,
         QStringLiteral("theme_a"), Tools::ThemeRow{"theme_a"}},
        {"readable", ScopedBundleFolder::plist("<dict><key>colorset-1</key><dict><key>mainColor</key>"
                                               "<string>0x102030</string></dict></dict>"),
         ScopedBundleFolder::plist("<array><array><string>theme_b</string><string>bg_b</string>"
                                   "<string>light_b</string></array></array>"),
         QColor(0x10, 0x20, 0x30), QStringLiteral("theme_b"), Tools::ThemeRow{"theme_b", "bg_b", "light_b"}},
    };
    // One folder for all cases: every lookup reads the files again, so each rewrite shows at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.write(QStringLiteral("ColorsPalette.plist"), c.palette);
        bundle.write(QStringLiteral("ThemesData.plist"), c.themes);
        EXPECT_EQ(Tools::getThemeMainColor(), c.mainColor);
        EXPECT_EQ(Tools::getThemeSecondaryColor(), kBlack);
        EXPECT_EQ(Tools::currentSelectedThemeId(), c.themeId);
        EXPECT_EQ(Tools::currentSelectedThemeInfo(), c.themeInfo);
        EXPECT_EQ(Tools::getBirthdayTheme(), std::nullopt);
    }
}
