// The on-demand player's programme information: title, episode and season, age, availability and
// description, shown as a band at the bottom of the picture on pad and as a panel behind the
// info button on phone.

#include "player/PlayerViewController.h"

#include "app/AppConstants.h"
#include "Views/CustomButton.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "platform/core/Device.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/view/LayoutConstraint.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace platform::ui;
using platform::localizedString;

namespace {

// Fills the programme information views from program_ and styles them for the device.
// setProgramInfo sets the age, availability and description texts and forces a layout so the
// description has its real width. It then lets fitDescription enlarge the description's constraint
// and hands over to setPadProgramInfo or setPhoneProgramInfo for fonts, title and background.
// getSubtitle builds the episode line from the episode text and getSeasonName, which looks the
// season up in the series JSON. Views are reached through outlets locked on each use, and any
// missing view is skipped; on phone, infoButtonClicked swaps the panel with the transport controls
// and the idle timer.
bool isPad()
{
    return platform::Device::current().isPad();
}

// A JSON value read as a whole number the way the catalogue's ids come: a number, or text that
// starts with one; anything else is 0.
qint64 integerValue(const QJsonValue& value)
{
    // A finite number is truncated toward zero, so 3.9 gives 3; NaN and the infinities give 0.
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? qint64(value.toDouble()) : 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        // Only an optional sign and the leading digits are kept: " 42abc" becomes "42" and gives
        // 42, "-7x" gives -7, and "abc" leaves an empty string, which gives 0.
        qsizetype end = 0;
        if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
            ++end;
        while (end < text.size() && text[end].isDigit())
            ++end;
        return text.left(end).toLongLong();
    }
    // Objects, arrays, booleans, null and undefined all read as 0.
    return 0;
}

const QString lightFont = kFontLFTEticaLight;
const QString semiBoldFont = kFontLFTEticaSemiBold;
// Line spacing and point size that setProgramInfo applies to the description text.
constexpr double descriptionLineSpacing = 2;
constexpr double descriptionFontSize = 16;
// The pad's description may move up to this close to its band's top.
constexpr double padDescriptionMinimumTop = 10;
// Points the pad's description moves up beyond what its text strictly needs.
constexpr double padDescriptionExtraRoom = 5;
// The phone's panel keeps this much of the screen's height for the title and the controls.
constexpr double phonePanelReservedHeight = 180;

TextAttributes fontAndColour(const QFont& font, const QColor& colour)
{
    TextAttributes attributes;
    attributes.font = font;
    attributes.color = colour;
    return attributes;
}

} // namespace

QString PlayerViewController::getAvailabilityText() const
{
    if (!program_)
        return {};
    // The three fixed messages come back unchanged; any other text is lowercased and set into the
    // prefix template.
    const QString text = CommonTools::getAvailabilityText(*program_, false);
    // Each key is localized before the comparison, so the match is against the text as it is
    // shown.
    for (const char* fixed : {"Always available", "Will be availalbe soon", "Not available"}) {
        if (text == localizedString(QString::fromLatin1(fixed)))
            return text;
    }
    return QStringLiteral("Tilgjengelig i %1").arg(text.toLower());
}

QString PlayerViewController::getSubtitle() const
{
    // A programme without a series id gets no episode line at all.
    if (!program_ || program_->seriesId().value_or(QString()).isEmpty())
        return {};
    const QString episode = program_->episodeNumberOrDate().value_or(QString());
    // Text from the first colon on is replaced: "3:10" gives "Episode 3, " followed by the
    // season's name. Text with no colon is returned unchanged.
    const qsizetype colon = episode.indexOf(u':');
    if (colon < 0)
        return episode;
    // A missing season reads as 0, and a non-finite one is also taken as 0 before the cast. If
    // getSeasonName finds no match, the line ends in "Episode 3, ".
    const double season = program_->seasonId().value_or(0);
    return QStringLiteral("Episode %1, %2")
        .arg(episode.left(colon), getSeasonName(std::isfinite(season) ? std::int32_t(season) : 0));
}

QString PlayerViewController::getSeasonName(std::int32_t seasonId) const
{
    const auto series = program_ ? program_->series() : std::nullopt;
    if (!series)
        return {};
    // The series JSON holds seasonIds as an array of objects with an id and a name, and the first
    // entry whose id matches wins. A non-object entry reads as an empty object whose id is 0, so
    // seasonId 0 can match it and yield an empty name.
    const QJsonArray seasons = series->value(QStringLiteral("seasonIds")).toArray();
    for (const QJsonValue& entry : seasons) {
        const QJsonObject season = entry.toObject();
        // Ids may come as numbers or as text; integerValue reads both the same way.
        if (integerValue(season.value(QStringLiteral("id"))) == seasonId)
            return season.value(QStringLiteral("name")).toString();
    }
    return {};
}

void PlayerViewController::setProgramInfo()
{
    auto infoView = outlets_.infoView.lock();
    auto description = outlets_.descriptionTextView.lock();
    if (auto availability = outlets_.availabilityLabel.lock()) {
        // Two lines let a long availability text wrap.
        availability->setNumberOfLines(2);
        availability->setText(getAvailabilityText());
    }
    if (auto age = outlets_.ageLabel.lock())
        age->setText(program_ ? program_->legalAgeDisplayValue().value_or(QString()) : QString());

    if (description)
        description->setBackgroundColor(Qt::transparent);
    if (infoView)
        infoView->setUserInteractionEnabled(true);
    // The layout pass gives the description its real frame, which fitDescription measures against.
    view()->layoutIfNeeded();

    // Without a description the text stays as it was.
    if (description && program_ && program_->programDescription()) {
        // Trimmed so leading or trailing blank lines do not add to the measured height.
        AttributedText text(program_->programDescription()->trimmed(),
                            fontAndColour(Fonts::font(lightFont, descriptionFontSize), Qt::white));
        ParagraphStyle paragraph;
        paragraph.lineSpacing = descriptionLineSpacing;
        text.setParagraphStyle(paragraph);
        description->setAttributedText(text);
    }
    // Runs even when the text was not replaced, so whatever text is shown gets measured.
    fitDescription();

    if (isPad())
        setPadProgramInfo();
    else
        setPhoneProgramInfo();
    // The age line's parts take the widths of their new texts and fonts.
    view()->setNeedsLayout();
}

// Gives the description the room its text needs: on pad it moves up into the band, on phone
// the panel's text grows down, but never past the screen.
void PlayerViewController::fitDescription()
{
    auto description = outlets_.descriptionTextView.lock();
    if (!description)
        return;
    const QRectF frame = description->frame();
    // Excess is how much taller the wrapped text is than the current frame, measured at the
    // frame's width. Pad example: text needing 120 in an 82-point frame gives 38, and a top
    // constant of 78 becomes 78 - 38 - 5 = 35.
    const double excess = description->sizeThatFits(QSizeF(frame.width(), 0)).height() - frame.height();
    // A text that fits leaves both constraints alone, so they never shrink back here; each call
    // works from the constraint's current value.
    if (excess > 0) {
        if (isPad()) {
            if (auto top = outlets_.descriptionTextViewTopConstraint.lock())
                top->setConstant(std::max(padDescriptionMinimumTop, top->constant() - excess - padDescriptionExtraRoom));
        } else if (auto height = outlets_.descriptionTextViewPhoneHeight.lock()) {
            // Phone example: a constant of 100 with an excess of 40 becomes 140, capped at the
            // orientation-independent screen height less 180, e.g. 667 - 180 = 487.
            const double limit = Tools::screenSizeOrientationIndependent().height() - phonePanelReservedHeight;
            height->setConstant(std::min(limit, height->constant() + excess));
        }
    }
    // layoutScene reads the new constants into the frames during this layout pass.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void PlayerViewController::setPadProgramInfo()
{
    if (auto age = outlets_.ageLabel.lock())
        age->setFont(Fonts::font(lightFont, 15));
    if (auto availability = outlets_.availabilityLabel.lock())
        availability->setFont(Fonts::font(lightFont, 14));
    if (auto infoView = outlets_.infoView.lock()) {
        infoView->setHidden(false);
        infoView->setBackgroundColor(Qt::transparent);
    }
    if (auto subtitle = outlets_.infoSubtitle.lock())
        subtitle->setHidden(true);
    auto gradientView = outlets_.gradientView.lock();
    // Playback shows the band's gradient when it starts.
    if (gradientView)
        gradientView->setHidden(true);

    if (auto title = outlets_.infoTitle.lock()) {
        const QFont titleFont = Fonts::font(semiBoldFont, 22);
        title->setFont(titleFont);
        const QString programTitle = program_ ? program_->title().value_or(QString()) : QString();
        const QString episode = getSubtitle();
        title->setAccessibilityLabel(QStringLiteral("Programtittel"));
        if (!episode.isEmpty()) {
            const QString whole = QStringLiteral("%1 %2").arg(programTitle, episode);
            AttributedText text(whole, fontAndColour(titleFont, Qt::white));
            // The episode part starts after the title and its joining space and runs to the end: a
            // 4-character title puts it at index 5.
            const int episodeStart = int(programTitle.size()) + 1;
            QColor dimmed(Qt::white);
            // The episode is drawn in 70 % white at a lighter, smaller font than the title.
            dimmed.setAlphaF(0.7f);
            text.addAttributes(episodeStart, int(whole.size()) - episodeStart,
                               fontAndColour(Fonts::font(lightFont, 20), dimmed));
            title->setAttributedText(text);
            // Screen readers get the title and episode as one string.
            title->setAccessibilityValue(whole);
        } else {
            title->setText(programTitle);
            title->setAccessibilityValue(programTitle);
        }
    }

    // A dark gradient behind the band, made afresh each time.
    if (padInfoBottomGradient_)
        padInfoBottomGradient_->removeFromSuperlayer();
    // Without a gradient view the old layer is still removed, and none replaces it.
    if (!gradientView)
        return;
    padInfoBottomGradient_ = GradientLayer::make();
    // The frame is the band's bounds at this moment; loadRecommendedView sets it again after the
    // band's size changes.
    padInfoBottomGradient_->setFrame(gradientView->bounds());
    QColor clearBlack(Qt::black);
    clearBlack.setAlphaF(0);
    padInfoBottomGradient_->setColors({QColor(Qt::black), clearBlack});
    // In unit coordinates the gradient runs from the bottom edge to the top: opaque black at the
    // bottom, fading to clear at the top.
    padInfoBottomGradient_->setStartPoint(QPointF(0, 1));
    padInfoBottomGradient_->setEndPoint(QPointF(0, 0));
    padInfoBottomGradient_->setOpacity(0.9);
    padInfoBottomGradient_->setName(QStringLiteral("gradientBottom"));
    gradientView->layer()->addSublayer(padInfoBottomGradient_);
}

void PlayerViewController::setPhoneProgramInfo()
{
    if (auto button = outlets_.phoneInfoButton.lock())
        button->setUserInteractionEnabled(true);
    if (auto title = outlets_.infoTitle.lock()) {
        title->setFont(Fonts::font(semiBoldFont, 20));
        title->setText(program_ ? program_->title().value_or(QString()) : QString());
        title->setAccessibilityLabel(QStringLiteral("Programtittel"));
        // Read back from the label so the spoken value matches the text just set.
        title->setAccessibilityValue(title->text());
    }
    if (auto subtitle = outlets_.infoSubtitle.lock()) {
        subtitle->setFont(Fonts::font(lightFont, 15));
        subtitle->setText(getSubtitle());
        subtitle->setAccessibilityLabel(QStringLiteral("Undertittel"));
        subtitle->setAccessibilityValue(subtitle->text());
    }
    if (auto infoView = outlets_.infoView.lock()) {
        QColor panel(Qt::black);
        // A 70 % black panel over the picture.
        panel.setAlphaF(0.7f);
        infoView->setBackgroundColor(panel);
    }
    if (auto age = outlets_.ageLabel.lock())
        age->setFont(Fonts::font(lightFont, 14));
    if (auto availability = outlets_.availabilityLabel.lock())
        availability->setFont(Fonts::font(lightFont, 13));
    // The phone relies on the panel's own background instead of the band's gradient.
    if (auto gradientView = outlets_.gradientView.lock())
        gradientView->setHidden(true);
}

// --- The phone's info panel ------------------------------------------------------------------------

void PlayerViewController::infoButtonClicked(View*)
{
    // Pad shows its information in the band, so the button does nothing there.
    if (isPad())
        return;
    if (shouldAutoplay_) {
        // The countdown stops; the next episode then waits for play.
        cancelAutoplayCounter();
        // Set again after the cancel so the flag stays true whatever cancelAutoplayCounter did to
        // it.
        shouldAutoplay_ = true;
    }
    // Toggled first; both branches below act on the new state.
    isInfoViewVisible_ = !isInfoViewVisible_;
    auto infoView = outlets_.infoView.lock();
    // Either pointer may be null and is then skipped.
    std::vector<std::shared_ptr<View>> transport {playPauseButton(), exitButton()};
    if (isInfoViewVisible_) {
        for (const auto& button : transport) {
            if (button)
                button->setHidden(true);
        }
        for (const auto& weak : {outlets_.previousEpisodeButton, outlets_.nextEpisodeButton}) {
            if (auto button = weak.lock())
                button->setHidden(true);
        }
        // The idle timer is stopped while the panel is open and reset when it closes.
        invalidateIdleTimer();
        if (infoView)
            infoView->setHidden(false);
    } else {
        for (const auto& button : transport) {
            if (button)
                button->setHidden(false);
        }
        // The skip buttons come back only through this call, which decides whether they apply,
        // unlike play/pause and exit, which are always shown again.
        setSkipButtonsVisibleIfAvailable();
        resetIdleTimer();
        if (infoView)
            infoView->setHidden(true);
    }
}
