#pragma once

#include "Views/EpisodeCommonCollectionViewCell.h"

#include <QString>

#include <memory>

namespace platform::ui {
class Image;
class ImageView;
class Label;
}

// A tile of the titles that begin with the chosen letter: the series picture with the title in
// white over its darkened bottom. Every picture it is given gets fresh overlays (a thin dark veil
// on phones, the bottom gradient everywhere).
class LetterSearchCollectionViewCell : public EpisodeCommonCollectionViewCell {
public:
    static inline const QString reuseIdentifier = QStringLiteral("LetterResultCell");

    LetterSearchCollectionViewCell();
    ~LetterSearchCollectionViewCell() override;

    const std::shared_ptr<platform::ui::ImageView>& seriesImageView() const { return seriesImageView_; }
    const std::shared_ptr<platform::ui::Label>& seriesTitleLabel() const { return seriesTitleLabel_; }

    // The picture (or none), then the overlays anew.
    void setSeriesImage(const platform::ui::Image& image);
    // Available: the title shows, the tile takes touches at full alpha. Not available: no title,
    // dimmed, no touches.
    void setSeriesTitle(const QString& title, bool isAvailableAbroad);
    bool isSeriesAvailableAbroad() const { return isAvailableAbroad_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> seriesImageView_;
    std::shared_ptr<platform::ui::Label> seriesTitleLabel_;
    bool isAvailableAbroad_ = true;
};
