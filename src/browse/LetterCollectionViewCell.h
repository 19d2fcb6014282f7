#pragma once

#include "Views/TouchFeedbackCollectionViewCell.h"

#include <QString>

#include <memory>

namespace platform::ui {
class Label;
}

// A tile of the search screen's letter row: one letter on a rounded square in the theme's
// secondary colour, or white with the letter in that colour while it is the selected one. Where a
// colour set's light secondary colour would leave the letter unreadable (under 4.5:1), the
// letter is drawn in a darker shade of its colour.
class LetterCollectionViewCell : public TouchFeedbackCollectionViewCell {
public:
    static inline const QString reuseIdentifier = QStringLiteral("letterCell");

    LetterCollectionViewCell();
    ~LetterCollectionViewCell() override;

    const std::shared_ptr<platform::ui::Label>& letterLabel() const { return letterLabel_; }

    // Shows the letter in upper case; the label's accessibility label keeps it as given.
    void setLetter(const QString& letter);
    // Selected: white, the letter in the secondary colour. Otherwise the secondary colour with a
    // white letter, both at alpha 0.9 when transparent (the letters step) and 1 when not.
    void setLetterSelected(bool selected, bool isTransparent);

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::Label> letterLabel_;
};
