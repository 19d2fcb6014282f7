#pragma once

#include "Views/TouchFeedbackCollectionViewCell.h"

#include <QColor>
#include <QString>

namespace platform::ui {
class ImageView;
}

// A theme of the colour chooser: the theme's picture drawn in the chosen colour, with a ring
// around it when it is the child's current theme. The touch feedback covers the ring.
class ThemeCollectionViewCell : public TouchFeedbackCollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "ThemeCell";

    ThemeCollectionViewCell();

    const std::shared_ptr<platform::ui::ImageView>& themeImageView() const { return themeImageView_; }
    const std::shared_ptr<platform::ui::View>& selectedView() const { return selectedView_; }
    // The theme id, which is also the name of its picture.
    QString theme() const { return theme_; }

    void updateThemeView(const QString& theme, const QColor& color, bool isSelected);

    std::shared_ptr<platform::ui::View> getViewForApplyingConstraints() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::View> selectedView_;
    std::shared_ptr<platform::ui::ImageView> themeImageView_;
    QString theme_;
};
