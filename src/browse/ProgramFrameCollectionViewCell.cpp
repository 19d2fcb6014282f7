/*
 * Builds each quilt tile's view tree once, in the constructor, according to its prototype. Every
 * tile gets three stacked picture views; all but the AddProfile prototype also get a hidden plug
 * box, and only the live and birthday prototypes get their own extra hidden layers.
 * registerPrototypes maps each reuse id to a factory that passes the matching prototype, so the id
 * a tile is dequeued with decides which layers it has. The picture getters report what the tile
 * shows, preferring an id set by setShownImage; prepareForReuse clears that id so a reused tile
 * falls back to the flag alone.
 */
#include "browse/ProgramFrameCollectionViewCell.h"

#include "Views/BackgroundView.h"
#include "browse/AddProfileTileCollectionViewCell.h"
#include "browse/TileStyle.h"
#include "model/Program.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "player/LivePlayerView.h"

using platform::ui::CollectionView;
using platform::ui::ContentMode;
using platform::ui::ImageView;
using platform::ui::Image;
using platform::ui::LayoutConstraint;
using platform::ui::View;

// Each id is registered below with its own prototype, so a tile's layers depend on which of these
// strings dequeued it.
const QString ProgramFrameCollectionViewCell::kProgramCellSmall = QStringLiteral("ProgramCellSmall");
const QString ProgramFrameCollectionViewCell::kProgramCellBig = QStringLiteral("ProgramCellBig");
const QString ProgramFrameCollectionViewCell::kProgramCellLive = QStringLiteral("ProgramCellLive");
const QString ProgramFrameCollectionViewCell::kProgramCellBirthday = QStringLiteral("ProgramCellBirthday");
const QString ProgramFrameCollectionViewCell::kProgramCellAddProfile = QStringLiteral("ProgramCellAddProfile");

void ProgramFrameCollectionViewCell::registerPrototypes(CollectionView& collectionView)
{
    // The inner factory keeps `kind` by value because it runs at each later dequeue, after this
    // call has returned; `collectionView` is held by reference only while registering.
    const auto prototype = [&collectionView](const QString& id, Prototype kind) {
        collectionView.registerCell(id, [kind] { return std::make_shared<ProgramFrameCollectionViewCell>(kind); });
    };
    prototype(kProgramCellSmall, Prototype::Small);
    prototype(kProgramCellBig, Prototype::Big);
    prototype(kProgramCellLive, Prototype::Live);
    prototype(kProgramCellBirthday, Prototype::Birthday);
    // This id makes a different class, so a tile dequeued with it is not a
    // ProgramFrameCollectionViewCell.
    collectionView.registerCellClass<AddProfileTileCollectionViewCell>(kProgramCellAddProfile);
}

ProgramFrameCollectionViewCell::ProgramFrameCollectionViewCell(Prototype prototype) : prototype_(prototype)
{
    // What the prototype's awakening does: the series image counts as shown until told otherwise,
    // and the content follows the tile's size.
    isSeriesImageShowing_ = true;
    // The content view takes the tile's bounds and clips, so anything grown past the picture, such
    // as the enlarged zoom copy, is cut at the tile's edge.
    contentView()->setFrame(bounds());
    contentView()->setClipsToBounds(true);
    // The picture views come first, so every layer added after them (plug box, live or birthday
    // view) lies above the picture in the content view.
    buildImageViews();
    if (prototype_ != Prototype::AddProfile)
        buildPlugView();
    if (prototype_ == Prototype::Live)
        buildLiveView();
    if (prototype_ == Prototype::Birthday)
        buildBirthdayView();
}

ProgramFrameCollectionViewCell::~ProgramFrameCollectionViewCell()
{
    // Drops any observation registered for this tile, so the notification centre never calls back
    // into a destroyed tile.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The preview never plays in a tile that is gone.
    if (livePlayerView_)
        livePlayerView_->removePlayer();
}

void ProgramFrameCollectionViewCell::buildImageViews()
{
    // All three picture views fill by aspect and clip, so a picture of another shape is cropped
    // rather than letterboxed.
    const auto pictureView = [] {
        auto view = std::make_shared<ImageView>();
        view->setContentMode(ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        return view;
    };
    programImageView_ = pictureView();
    animationImageView_ = pictureView();
    zoomAnimationImageView_ = pictureView();
    // The zoom copy starts hidden; prepareForReuse hides it again, so a reused tile never shows a
    // leftover zoom.
    zoomAnimationImageView_->setHidden(true);
    // In this order the slide view and the zoom copy lie above the base picture.
    contentView()->addSubview(programImageView_);
    contentView()->addSubview(animationImageView_);
    contentView()->addSubview(zoomAnimationImageView_);
    // The copy's size is the picture's size less these constants: a negative constant enlarges
    // it about its centre.
    zoomWidthConstraint_ = LayoutConstraint::make(QStringLiteral("zoomAnimationImageViewWidth"));
    zoomHeightConstraint_ = LayoutConstraint::make(QStringLiteral("zoomAnimationImageViewHeight"));
    addConstraint(zoomWidthConstraint_);
    addConstraint(zoomHeightConstraint_);
}

void ProgramFrameCollectionViewCell::buildPlugView()
{
    plugView_ = std::make_shared<BackgroundView>();
    plugView_->addObserver();
    // The plug box starts hidden on every prototype that has one.
    plugView_->setHidden(true);
    plugTitleLabel_ = std::make_shared<platform::ui::Label>();
    plugSubtextLabel_ = std::make_shared<platform::ui::Label>();
    for (const auto& label : {plugTitleLabel_, plugSubtextLabel_}) {
        label->setTextColor(Qt::white);
        plugView_->addSubview(label);
    }
    contentView()->addSubview(plugView_);
    // The width constant starts at the base width plus 32 points; with a base of 200 it is 232.
    plugWidthConstraint_ = LayoutConstraint::make(QStringLiteral("plugViewWidth"), tile::plugBaseWidth() + 32);
    titleTopConstraint_ = LayoutConstraint::make(QStringLiteral("titleLabelTop"), tile::pick(19, 15));
    addConstraint(plugWidthConstraint_);
    addConstraint(titleTopConstraint_);
}

void ProgramFrameCollectionViewCell::buildLiveView()
{
    liveView_ = std::make_shared<View>();
    liveView_->setHidden(true);
    livePlayerView_ = std::make_shared<LivePlayerView>();
    livePlayerView_->setAccessibilityIdentifier(QStringLiteral("LivePlayerView"));
    livePlayerView_->setBackgroundColor(Qt::black);
    noBroadcastView_ = std::make_shared<BackgroundView>();
    noBroadcastView_->addObserver();
    noBroadcastView_->setHidden(true);
    liveNowImageView_ = std::make_shared<ImageView>(Image::named(tile::kLiveNowImage));
    liveNowImageView_->setContentMode(ContentMode::ScaleAspectFit);
    liveOnTVLabel_ = std::make_shared<platform::ui::Label>();
    liveOnTVLabel_->setText(tile::kLiveOnTVText);
    liveProgramTitleLabel_ = std::make_shared<platform::ui::Label>();
    for (const auto& label : {liveOnTVLabel_, liveProgramTitleLabel_})
        label->setTextColor(Qt::white);
    // The player is added first, so the no-broadcast cover, the badge and both labels lie above
    // the video.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> {
             livePlayerView_, noBroadcastView_, liveNowImageView_, liveOnTVLabel_, liveProgramTitleLabel_})
        liveView_->addSubview(view);
    contentView()->addSubview(liveView_);
    liveNowWidthConstraint_ = LayoutConstraint::make(QStringLiteral("liveNowImageViewWidth"));
    liveOnTVLeadingConstraint_ = LayoutConstraint::make(QStringLiteral("liveOnTVLeading"));
    liveTitleBottomConstraint_ = LayoutConstraint::make(QStringLiteral("liveTitleBottomSpace"));
    for (const auto& constraint : {liveNowWidthConstraint_, liveOnTVLeadingConstraint_, liveTitleBottomConstraint_})
        addConstraint(constraint);
}

void ProgramFrameCollectionViewCell::buildBirthdayView()
{
    birthdayView_ = std::make_shared<View>();
    birthdayView_->setHidden(true);
    birthdayBackgroundView_ = std::make_shared<BackgroundView>();
    birthdayBackgroundView_->addObserver();
    birthdayView_->addSubview(birthdayBackgroundView_);
    birthdayPresentImageView_ = std::make_shared<ImageView>(Image::named(tile::kBirthdayPresentImage));
    birthdayPresentImageView_->setContentMode(ContentMode::ScaleAspectFit);
    birthdayProfileImageView_ = std::make_shared<ImageView>();
    birthdayProfileImageView_->setContentMode(ContentMode::ScaleAspectFill);
    birthdayGreetingLabel_ = std::make_shared<platform::ui::Label>();
    birthdayGreetingLabel_->setTextColor(Qt::white);
    birthdayGreetingLabel_->setTextAlignment(Qt::AlignHCenter);
    // One line, so that the greeting and the photo fit the lowest tiles; a long name shrinks it.
    birthdayGreetingLabel_->setNumberOfLines(1);
    birthdayGreetingLabel_->setAdjustsFontSizeToFitWidth(true);
    // A name too wide for one line shrinks its font, but to no less than half its size.
    birthdayGreetingLabel_->setMinimumScaleFactor(0.5);
    birthdayView_->addSubview(birthdayPresentImageView_);
    birthdayView_->addSubview(birthdayProfileImageView_);
    birthdayView_->addSubview(birthdayGreetingLabel_);
    contentView()->addSubview(birthdayView_);
    // A negative top space pulls the greeting up by 20 or 10 points, whichever tile::pick returns,
    // over the view it is pinned below.
    birthdayGreetingTopConstraint_ = LayoutConstraint::make(QStringLiteral("birthdayGreetingTopSpace"), tile::pick(-20, -10));
    addConstraint(birthdayGreetingTopConstraint_);
}

// ---- Picture ----

void ProgramFrameCollectionViewCell::setImage(const Image& image)
{
    // Only the base picture changes; the slide and zoom views keep whatever they held.
    programImageView_->setImage(image);
}

Image ProgramFrameCollectionViewCell::getCurrentImage() const
{
    // Reads the base picture view, not the slide or zoom layer.
    return programImageView_->image();
}

QString ProgramFrameCollectionViewCell::getCurrentImageName() const
{
    // An id chosen by the set-up or a slide wins over the programme's ids.
    if (!shownImageId_.isEmpty())
        return shownImageId_;
    if (!program_)
        return {};
    // With the series flag set and no series image id, the result is empty even when the programme
    // has its own image id.
    return (isSeriesImageShowing_ ? program_->seriesImageId() : program_->imageId()).value_or(QString());
}

void ProgramFrameCollectionViewCell::prepareForReuse()
{
    // The base class resets first; the tile's own picture state is cleared after it.
    TouchFeedbackCollectionViewCell::prepareForReuse();
    zoomAnimationImageView_->setHidden(true);
    // A slide picture asked for by the tile's previous item must not land on the next one.
    awaitedSlideImageId_.clear();
    // The series flag is left as the previous item set it, so until the next set-up names a
    // picture the tile reports by that flag.
    shownImageId_.clear();
}
