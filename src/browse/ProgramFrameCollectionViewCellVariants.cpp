// The live tile's and the birthday tile's own faces.

#include "browse/ProgramFrameCollectionViewCell.h"

#include "Views/BackgroundView.h"
#include "browse/TileStyle.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "player/LivePlayerView.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

using platform::ui::Fonts;
using platform::ui::View;

void ProgramFrameCollectionViewCell::updateLiveViewWithProgram(bool hasProgram, bool isLive)
{
    if (!liveView_)
        return;
    // With a programme the player is shown and played only when it is live; otherwise the
    // no-broadcast face and its text take its place.
    if (hasProgram) {
        noBroadcastView_->setHidden(true);
        liveProgramTitleLabel_->setText(program_ ? program_->title().value_or(QString()) : QString());
        livePlayerView_->setHidden(!isLive);
        if (isLive)
            livePlayerView_->playLive();
        else
            livePlayerView_->removePlayer();
    } else {
        // The player is removed as well as hidden, so nothing keeps playing behind the
        // no-broadcast face.
        livePlayerView_->setHidden(true);
        livePlayerView_->removePlayer();
        noBroadcastView_->setHidden(false);
        liveProgramTitleLabel_->setText(tile::kNoBroadcastText);
    }
    livePlayerView_->setNeedsLayout();
    livePlayerView_->layoutIfNeeded();
    // Adds nothing on later fills, since the gradient is found by its layer name; layoutLiveView
    // finds it by the same name to refit it to the tile.
    addBottomGradientToView(liveView_);
    liveOnTVLabel_->setFont(Fonts::font(tile::kFontSemiBold, 13));
    // Large tiles get the light 23-point title, small ones the semibold 13-point one used by the
    // caption.
    liveProgramTitleLabel_->setFont(programSize_ > 1 ? Fonts::font(tile::kFontLight, 23)
                                                     : Fonts::font(tile::kFontSemiBold, 13));
    // A live tile never shows the plug box.
    if (plugView_)
        plugView_->setHidden(true);
    setNeedsLayout();
}

void ProgramFrameCollectionViewCell::addBottomGradientToView(const std::shared_ptr<View>& view)
{
    if (!view || view->layer()->sublayerNamed(tile::kBottomGradientLayerName))
        return;
    auto gradient = platform::ui::GradientLayer::make();
    gradient->setName(tile::kBottomGradientLayerName);
    // Ninety-per-cent black at the start point (0, 1), the bottom edge, fading to clear at the end
    // point (0, 0), the top edge, so the tile darkens towards the bottom.
    gradient->setColors({QColor(0, 0, 0, int(0.9 * 255)), QColor(0, 0, 0, 0)});
    gradient->setStartPoint(QPointF(0, 1));
    gradient->setEndPoint(QPointF(0, 0));
    gradient->setOpacity(1);
    // Over the lower half of the tile on an iPad, the lower two thirds on a phone.
    const QSizeF size = bounds().size();
    const double top = tile::isPad() ? size.height() / 2 : size.height() / 3;
    // Sized from the tile's bounds at the time of insertion; layoutLiveView refits it on every
    // layout pass.
    gradient->setFrame(QRectF(0, top, size.width(), size.height() - top));
    // Below the caption, which stays readable on top of it.
    view->layer()->insertSublayerBelow(gradient, liveOnTVLabel_ ? liveOnTVLabel_->layer().get() : nullptr);
}

void ProgramFrameCollectionViewCell::updateBirthdayView()
{
    if (!birthdayView_)
        return;
    birthdayView_->setHidden(false);
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    platform::ui::Image photo;
    if (profile && profile->image())
        photo = platform::ui::Image::fromData(*profile->image());
    // A profile without a (readable) photo gets the present picture instead.
    birthdayPresentImageView_->setHidden(!photo.isNull());
    birthdayProfileImageView_->setHidden(photo.isNull());
    birthdayProfileImageView_->setImage(photo);

    birthdayGreetingLabel_->setFont(Fonts::font(tile::kFontLight, tile::pick(23, 20)));
    const QString name = profile ? profile->name().value_or(QString()) : QString();
    // With no profile or no name, the name passed to the format is an empty text.
    birthdayGreetingLabel_->setText(tile::kBirthdayGreetingFormat.arg(name));
    setNeedsLayout();
    layoutIfNeeded();

    // Observed exactly once however often the tile is filled.
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer calls profileImageChanged, which runs this method again; removing first keeps
    // that re-entry from adding a second observer.
    center.removeObserver(this, kProfileEditedNotification);
    std::weak_ptr<View> weakSelf = weak_from_this();
    center.addObserver(this, kProfileEditedNotification, nullptr, [weakSelf](const platform::Notification&) {
        if (auto self = std::static_pointer_cast<ProgramFrameCollectionViewCell>(weakSelf.lock()))
            self->profileImageChanged();
    });

    QRectF frame = birthdayProfileImageView_->frame();
    // Set after layoutIfNeeded: layoutBirthdayView keeps any width above zero, so this width holds
    // on later layouts.
    frame.setWidth(tile::pick(280, 160));
    birthdayProfileImageView_->setFrame(frame);
    Tools::makeRoundedView(birthdayProfileImageView_, 8, Qt::white);
}

void ProgramFrameCollectionViewCell::profileImageChanged()
{
    // An edited profile refills the whole face: photo or present, greeting text, layout and
    // observer.
    updateBirthdayView();
}
