#pragma once

#include "Views/TouchFeedbackCollectionViewCell.h"

#include <QString>

#include <memory>

namespace platform::ui {
class Image;
class ImageView;
class Label;
}

// A tile of the typed search's results and of the search history: the picture with the title
// in white over its darkened bottom. Its overlays (a thin dark veil on phones, the bottom
// gradient everywhere) are made once, at the tile's size then, and stay for its life.
class SearchSeriesCollectionViewCell : public TouchFeedbackCollectionViewCell {
public:
    static inline const QString reuseIdentifier = QStringLiteral("AutosearchCell");
    static inline const QString darkLayerName = QStringLiteral("darkLayer");
    static inline const QString gradientLayerName = QStringLiteral("gradientBottom");

    SearchSeriesCollectionViewCell();
    ~SearchSeriesCollectionViewCell() override;

    const std::shared_ptr<platform::ui::ImageView>& seriesImageView() const { return seriesImageView_; }
    const std::shared_ptr<platform::ui::Label>& seriesTitleLabel() const { return seriesTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& notAvailableAbroadLabel() const { return notAvailableAbroadLabel_; }

    // The picture (or none), then the overlays where they are missing.
    void setSeriesImage(const platform::ui::Image& image);
    // The title, also as the label's accessibility label.
    void setSeriesTitle(const QString& title);
    // Available: the not-available label hides, the tile takes touches at full alpha. Not
    // available: the label shows, dimmed, no touches.
    void setAbroadAvailability(bool isAvailableAbroad);
    bool isSeriesAvailableAbroad() const { return isAvailableAbroad_; }

    // The tile's own overlays; each does nothing when its layer is there already.
    void addDarkLayerToView();
    void addGradientOnImage();

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> seriesImageView_;
    std::shared_ptr<platform::ui::Label> seriesTitleLabel_;
    std::shared_ptr<platform::ui::Label> notAvailableAbroadLabel_;
    bool isAvailableAbroad_ = true;
};
