/*
 * Builds one letter tile: a centred label over a rounded content view, coloured from the theme's
 * secondary colour. setLetterSelected chooses the background and letter colours for the selected
 * and unselected states. It passes each letter colour through readableOn, which darkens it until
 * it reaches 4.5:1 contrast against its tile, using the relative-luminance and contrast-ratio
 * formulas defined here. layoutSubviews stretches the content view and the label over the cell
 * before the base class lays out.
 */
#include "browse/LetterCollectionViewCell.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// Returns 0 for black up to 1 for white. Each channel (0 to 1) is made linear, then weighted so
// that green counts most and blue least.
double relativeLuminance(const QColor& color)
{
    const auto channel = [](double value) {
        // Small values are scaled linearly and the rest by a 2.4 power; for example 0.5 becomes
        // (0.555 / 1.055)^2.4, about 0.214.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The brighter colour always goes on top, so the ratio is at least 1 whichever order the
    // colours come in. The 0.05 keeps black from dividing by zero: white on black gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The letter's colour, made darker where the theme's light colours would leave it unreadable on
// its tile (white on a pale yellow, a pale yellow on white).
QColor readableOn(const QColor& text, const QColor& background)
{
    constexpr double minimumContrast = 4.5;
    QColor shade = text;
    // At most 20 steps of 0.05 lightness each, which is enough to take a shade from full lightness
    // to 0. The loop stops as soon as the ratio reaches 4.5; if it never does, the shade after the
    // last step is returned.
    for (int step = 0; step < 20 && contrastRatio(shade, background) < minimumContrast; ++step) {
        float hue = 0, saturation = 0, lightness = 0, alpha = 0;
        shade.getHslF(&hue, &saturation, &lightness, &alpha);
        // Only lightness changes, and it is clamped at 0. Hue, saturation and alpha carry over
        // unchanged.
        shade = QColor::fromHslF(hue, saturation, std::max(0.0f, lightness - 0.05f), alpha);
    }
    return shade;
}

} // namespace

LetterCollectionViewCell::LetterCollectionViewCell()
    : letterLabel_(std::make_shared<Label>())
{
    letterLabel_->setTextAlignment(Qt::AlignCenter);
    // White is the starting colour; setLetterSelected replaces it.
    letterLabel_->setTextColor(Qt::white);
    contentView()->insertSubview(letterLabel_, 0);

    layer()->setCornerRadius(5);
    letterLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, 21));
}

LetterCollectionViewCell::~LetterCollectionViewCell() = default;

void LetterCollectionViewCell::layoutSubviews()
{
    // The content view and the label both take the cell's bounds, so the letter is centred on the
    // whole tile.
    contentView()->setFrame(bounds());
    letterLabel_->setFrame(contentView()->bounds());
    // The base class lays out after this cell's own frames are set.
    TouchFeedbackCollectionViewCell::layoutSubviews();
}

void LetterCollectionViewCell::setLetter(const QString& letter)
{
    letterLabel_->setText(letter.toUpper());
    letterLabel_->setAccessibilityLabel(letter);
}

void LetterCollectionViewCell::setLetterSelected(bool selected, bool isTransparent)
{
    const QColor secondary = Tools::getThemeSecondaryColor();
    if (selected) {
        setBackgroundColor(Qt::white);
        // The secondary colour is checked against white, so a pale theme colour is darkened before
        // it is used for the letter.
        letterLabel_->setTextColor(readableOn(secondary, Qt::white));
        return;
    }
    // The same alpha goes on the background and on the letter.
    const double alpha = isTransparent ? 0.9 : 1.0;
    QColor background = secondary;
    background.setAlphaF(float(alpha));
    setBackgroundColor(background);
    // Contrast is measured against the opaque secondary colour; alpha is applied only afterwards.
    QColor letter = readableOn(Qt::white, secondary);
    letter.setAlphaF(float(alpha));
    letterLabel_->setTextColor(letter);
}
