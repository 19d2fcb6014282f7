#pragma once

#include "platform/ui/collection/CollectionViewCell.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform::ui {
class Button;
class Label;
class Switch;
}

// The settings screen's card of app-wide settings, under the header "ANNET": the AirPlay and
// animation switches (kept in the store's settings record), the video quality as three radio
// buttons (kept in the user default "defaultVideoQuality") and the app's version. Every change
// is stored at once; the card keeps no state of its own.
class SettingsGlobalCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    SettingsGlobalCollectionViewCell();

    // The spoken name of a quality (the radio button's tag), empty for another value.
    static QString spokenQualityName(int quality);
    // The version text: "Versjon: " and the app's short version string.
    static QString versionText();

    // Actions.
    void airplayToggled();
    void animationToggled();
    void qualitySelected(platform::ui::Button& sender);
    // Gives each radio button its spoken text from the stored quality.
    void setAccessibilityLabels();

    const std::shared_ptr<platform::ui::Switch>& airplaySwitch() const { return airplaySwitch_; }
    const std::shared_ptr<platform::ui::Switch>& animationSwitch() const { return animationSwitch_; }
    const std::shared_ptr<platform::ui::View>& topView() const { return topView_; }
    const std::shared_ptr<platform::ui::View>& animationView() const { return animationView_; }
    const std::shared_ptr<platform::ui::View>& qualityView() const { return qualityView_; }
    const std::shared_ptr<platform::ui::Label>& airplayLabel() const { return airplayLabel_; }
    const std::shared_ptr<platform::ui::Label>& airplayDescriptionLabel() const { return airplayDescriptionLabel_; }
    const std::shared_ptr<platform::ui::Label>& animationLabel() const { return animationLabel_; }
    const std::shared_ptr<platform::ui::Label>& animationDescriptionLabel() const { return animationDescriptionLabel_; }
    const std::shared_ptr<platform::ui::Label>& versionLabel() const { return versionLabel_; }
    // The radio buttons, tagged with their quality (0 automatic, 1 lowest, 2 highest).
    const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }

    void layoutSubviews() override;

private:
    // The button pictures follow the stored quality.
    void showSelectedQuality(int quality);

    std::shared_ptr<platform::ui::View> topView_;
    std::shared_ptr<platform::ui::View> animationView_;
    std::shared_ptr<platform::ui::View> qualityView_;
    std::shared_ptr<platform::ui::Switch> airplaySwitch_;
    std::shared_ptr<platform::ui::Switch> animationSwitch_;
    std::shared_ptr<platform::ui::Label> airplayLabel_;
    std::shared_ptr<platform::ui::Label> airplayDescriptionLabel_;
    std::shared_ptr<platform::ui::Label> animationLabel_;
    std::shared_ptr<platform::ui::Label> animationDescriptionLabel_;
    std::shared_ptr<platform::ui::Label> qualityTitleLabel_;
    std::shared_ptr<platform::ui::Label> versionLabel_;
    std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};
