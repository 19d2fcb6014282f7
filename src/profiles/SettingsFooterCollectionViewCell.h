#pragma once

#include "platform/ui/collection/CollectionViewCell.h"

#include <QString>

#include <memory>

namespace platform::ui {
class Button;
class Label;
class LayoutConstraint;
}

// The settings screen's card between the profiles and the global settings: the privacy note and
// the button that starts the new-profile wizard (the screen binds its action).
class SettingsFooterCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    SettingsFooterCollectionViewCell();

    static QString privacyText();
    static QString addUserTitle() { return QStringLiteral("Legg til ny profil"); }

    const std::shared_ptr<platform::ui::Label>& informationLabel() const { return informationLabel_; }
    const std::shared_ptr<platform::ui::Button>& addUserButton() const { return addUserButton_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& addUserButtonTrailingSpaceConstraint() const
    {
        return addUserButtonTrailingSpaceConstraint_;
    }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::Label> informationLabel_;
    std::shared_ptr<platform::ui::Button> addUserButton_;
    std::shared_ptr<platform::ui::LayoutConstraint> addUserButtonTrailingSpaceConstraint_;
};
