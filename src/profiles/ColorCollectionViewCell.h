#pragma once

#include "Views/TouchFeedbackCollectionViewCell.h"

#include <QString>

// A round colour swatch of the colour chooser, with a ring around it when it is the child's
// current colour. The touch feedback covers the swatch only.
class ColorCollectionViewCell : public TouchFeedbackCollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "ColorCell";

    ColorCollectionViewCell();

    const std::shared_ptr<platform::ui::View>& colorView() const { return colorView_; }
    const std::shared_ptr<platform::ui::View>& selectedView() const { return selectedView_; }
    // The swatch's colour, a hex string of the palette.
    QString color() const { return color_; }
    void setColor(const QString& color) { color_ = color; }

    // Lays out the content, rounds the swatch and the touch feedback and fills the swatch.
    void updateColorView();
    // Shows the ring only when selected.
    void setSelectedCell(bool selected);

    std::shared_ptr<platform::ui::View> getViewForApplyingConstraints() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::View> selectedView_;
    std::shared_ptr<platform::ui::View> colorView_;
    QString color_;
};
