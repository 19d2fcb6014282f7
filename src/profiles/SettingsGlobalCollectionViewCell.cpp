/*
 * Builds a card of app-wide settings in its constructor: two white panels, each with a title, a
 * wrapped description and a switch, and a third panel with a title and three radio buttons tagged
 * 0 to 2, plus a version label under them. layoutSubviews stacks the panels at fixed heights
 * across the full width. A switch change goes straight to the DataHandler store and the analytics
 * logger. A radio press writes its tag to the user defaults, logs it, then redraws the radio
 * images and spoken labels; at construction these are first set from the stored quality.
 */
#include "profiles/SettingsGlobalCollectionViewCell.h"

#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Switch.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"
#include "player/StreamQuality.h"
#include "store/DataHandler.h"

#include <algorithm>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// Pictures for the chosen radio button and for the others, picked in showSelectedQuality.
const QString kActiveImage = QStringLiteral("radiobutton_active");
const QString kInactiveImage = QStringLiteral("radiobutton_deactive");

// Panels: white boxes with dark text on the screen's dark background.
const QColor kPanelColor(Qt::white);
const QColor kTextColor(33, 33, 33);
const QColor kDescriptionColor(84, 92, 100);

// With these fixed heights, the quality panel starts at 2 × (110 + 10) = 240 and the version label
// at 240 + 130 + 10 = 380.
constexpr double kPanelGap = 10;
constexpr double kSwitchPanelHeight = 110;
constexpr double kQualityPanelHeight = 130;
constexpr double kInset = 15;

// Gives the stored quality as an int so it can be compared with the radio buttons' tags.
int storedQuality()
{
    return int(StreamQuality::defaultVideoQuality());
}

std::shared_ptr<Label> makeLabel(const QString& text, double size, const QColor& colour)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Fonts::font(kFontLFTEticaRegular, size));
    label->setTextColor(colour);
    return label;
}

// Clipping lets the rounded corners cut the panel's children too.
std::shared_ptr<View> makePanel()
{
    auto panel = std::make_shared<View>();
    panel->setBackgroundColor(kPanelColor);
    panel->layer()->setCornerRadius(5);
    panel->setClipsToBounds(true);
    return panel;
}

// Maps a switch's state to the analytics label constants; both switches use it.
QString onOffLabel(bool on)
{
    return on ? kGALabelOn : kGALabelOff;
}

} // namespace

// Tags 0, 1 and 2 give the names used as button titles and in the spoken labels; any other value
// gives an empty string.
QString SettingsGlobalCollectionViewCell::spokenQualityName(int quality)
{
    switch (quality) {
    case 0: return QStringLiteral("Automatisk");
    case 1: return QStringLiteral("Lavest");
    case 2: return QStringLiteral("Høyest");
    default: return QString();
    }
}

QString SettingsGlobalCollectionViewCell::versionText()
{
    // Read from the main bundle's info dictionary under the standard short-version key.
    const QString version =
        platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    return QStringLiteral("Versjon: %1").arg(version);
}

SettingsGlobalCollectionViewCell::SettingsGlobalCollectionViewCell()
{
    contentView()->setAutoresizingMask(AutoresizingMask(Autoresizing::FlexibleWidth) | Autoresizing::FlexibleHeight);
    topView_ = makePanel();
    animationView_ = makePanel();
    qualityView_ = makePanel();

    airplayLabel_ = makeLabel(QStringLiteral("AirPlay"), 20, kTextColor);
    airplayDescriptionLabel_ = makeLabel(
        QStringLiteral("Vis AirPlay-knappen i avspilleren, så du kan sende programmene til en TV."), 15,
        kDescriptionColor);
    // The AirPlay description stays on one line on a pad and may wrap to two on phones.
    airplayDescriptionLabel_->setNumberOfLines(isPad() ? 1 : 2);
    airplayDescriptionLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    airplaySwitch_ = std::make_shared<Switch>();
    // Each switch speaks its panel's title.
    airplaySwitch_->setAccessibilityLabel(airplayLabel_->text());
    airplaySwitch_->addTarget(ControlEvent::ValueChanged, [this](Control&) { airplayToggled(); });
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> {
             airplayLabel_, airplayDescriptionLabel_, airplaySwitch_})
        topView_->addSubview(view);

    animationLabel_ = makeLabel(QStringLiteral("Animasjoner"), 20, kTextColor);
    animationDescriptionLabel_ = makeLabel(
        QStringLiteral("Slå av bevegelsene på forsiden hvis appen går tregt."), 15, kDescriptionColor);
    animationDescriptionLabel_->setNumberOfLines(2);
    animationDescriptionLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    animationSwitch_ = std::make_shared<Switch>();
    animationSwitch_->setAccessibilityLabel(animationLabel_->text());
    animationSwitch_->addTarget(ControlEvent::ValueChanged, [this](Control&) { animationToggled(); });
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> {
             animationLabel_, animationDescriptionLabel_, animationSwitch_})
        animationView_->addSubview(view);

    qualityTitleLabel_ = makeLabel(QStringLiteral("Videokvalitet"), 20, kTextColor);
    qualityView_->addSubview(qualityTitleLabel_);
    // The loop index is both the tag and the title source, so button i in buttons_ stands for
    // quality i.
    for (int quality = 0; quality < 3; ++quality) {
        auto button = std::make_shared<Button>();
        button->setTag(quality);
        button->setTitle(spokenQualityName(quality));
        button->setTitleColor(kTextColor);
        button->setTitleFont(Fonts::font(kFontLFTEticaRegular, 15));
        // A +10 left and -10 right inset shifts the title 10 points right, leaving room for the
        // radio image that showSelectedQuality sets.
        button->setTitleEdgeInsets(QMarginsF(10, 0, -10, 0));
        button->addTarget(ControlEvent::TouchUpInside,
                          [this](Control& sender) { qualitySelected(static_cast<Button&>(sender)); });
        qualityView_->addSubview(button);
        buttons_.push_back(button);
    }

    // The version text is white and right-aligned, and it sits outside the white panels.
    versionLabel_ = makeLabel(versionText(), 14, Qt::white);
    versionLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

    for (const auto& view : {topView_, animationView_, qualityView_})
        contentView()->addSubview(view);
    contentView()->addSubview(versionLabel_);

    // The radio images and spoken labels start from the stored quality.
    showSelectedQuality(storedQuality());
    setAccessibilityLabels();
}

void SettingsGlobalCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double width = area.width();
    // Both switches are placed using the AirPlay switch's fitting size.
    const QSizeF switchSize = airplaySwitch_->sizeThatFits(QSizeF());
    const auto placeSwitchPanel = [&](View& panel, Label& title, Label& description, Switch& toggle, double y) {
        panel.setFrame(QRectF(0, y, width, kSwitchPanelHeight));
        // The text width leaves room for three insets and the switch: for example, 320 wide with a
        // 50-wide switch gives 320 - 45 - 50 = 225.
        const double textWidth = std::max(0.0, width - 3 * kInset - switchSize.width());
        title.setFrame(QRectF(kInset, 14, textWidth, 28));
        description.setFrame(QRectF(kInset, 46, textWidth, 50));
        // The switch sits against the right inset and is centred in the 110-high panel.
        toggle.setFrame(QRectF(QPointF(width - kInset - switchSize.width(), (kSwitchPanelHeight - switchSize.height()) / 2),
                               switchSize));
    };
    placeSwitchPanel(*topView_, *airplayLabel_, *airplayDescriptionLabel_, *airplaySwitch_, 0);
    placeSwitchPanel(*animationView_, *animationLabel_, *animationDescriptionLabel_, *animationSwitch_,
                     kSwitchPanelHeight + kPanelGap);

    const double qualityY = 2 * (kSwitchPanelHeight + kPanelGap);
    qualityView_->setFrame(QRectF(0, qualityY, width, kQualityPanelHeight));
    qualityTitleLabel_->setFrame(QRectF(kInset, 14, std::max(0.0, width - 2 * kInset), 28));
    // The three buttons share the width less two insets, up to 180 each: 320 wide gives 290 / 3 ≈
    // 96.7, and 700 wide gives 180.
    const double buttonWidth = std::min(180.0, (width - 2 * kInset) / 3);
    // Buttons go left to right in buttons_ order, so button i starts at 15 + i × buttonWidth.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(QRectF(kInset + double(i) * buttonWidth, 60, buttonWidth, 50));
    versionLabel_->setFrame(QRectF(0, qualityY + kQualityPanelHeight + kPanelGap, width, 30));
}

void SettingsGlobalCollectionViewCell::airplayToggled()
{
    const bool on = airplaySwitch_->isOn();
    // The new state goes straight to the shared store; the card keeps no copy of it.
    DataHandler::sharedDataHandler().setAirplaySupported(on);
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionAirplaySupport, onOffLabel(on));
}

void SettingsGlobalCollectionViewCell::animationToggled()
{
    const bool on = animationSwitch_->isOn();
    DataHandler::sharedDataHandler().setAnimationSupported(on);
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionAnimationSupport,
                                                         onOffLabel(on));
}

void SettingsGlobalCollectionViewCell::qualitySelected(Button& sender)
{
    // The tag is the quality index that the constructor gave the button.
    const int quality = sender.tag();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(quality, StreamQuality::defaultsKey);
    // The new value is written out to storage at once.
    defaults.synchronize();
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionChooseQuality,
                                                         CommonTools::makeLogLabelSelectedQuality(quality));
    // setAccessibilityLabels reads the quality back from StreamQuality rather than taking the tag,
    // so it is called after the write above.
    showSelectedQuality(quality);
    setAccessibilityLabels();
}

void SettingsGlobalCollectionViewCell::showSelectedQuality(int quality)
{
    // Every button gets its image on each call, so exactly one shows the active picture when the
    // quality matches a tag, and none does when it matches no tag.
    for (const auto& button : buttons_)
        button->setImage(BundleImages::named(button->tag() == quality ? kActiveImage : kInactiveImage));
}

void SettingsGlobalCollectionViewCell::setAccessibilityLabels()
{
    // The labels follow the stored value, not the argument passed to showSelectedQuality.
    const int quality = storedQuality();
    for (const auto& button : buttons_) {
        const QString name = spokenQualityName(button->tag());
        // The chosen button says it is selected and has an empty value; each other button also
        // gets a hint telling the user to tap to choose it.
        if (button->tag() == quality) {
            button->setAccessibilityLabel(QStringLiteral("%1-videokvalitet valgt").arg(name));
            button->setAccessibilityValue(QString());
        } else {
            button->setAccessibilityLabel(QStringLiteral("%1-videokvalitet ikke valgt").arg(name));
            button->setAccessibilityValue(QStringLiteral("trykk for å velge"));
        }
    }
}
