#include "browse/ProgramInfoViewController.h"

#include "helpers/Tools.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"
#include "player/PlayerViewController.h"
#include "player/ViewPlayerTransition.h"

#include <cmath>

using namespace platform::ui;

namespace {

// The tile: a 16:9 picture with the title below it, in the middle of the page.
QRectF tilePictureFrame(const QSizeF& page)
{
    const double width = std::round(page.width() * 0.42);
    const double height = std::round(width * 9.0 / 16.0);
    return QRectF((page.width() - width) / 2, (page.height() - height) / 2 - 20, width, height);
}

} // namespace

ProgramInfoViewController::ProgramInfoViewController() : playerTransition_(std::make_shared<ViewPlayerTransition>()) { }

ProgramInfoViewController::~ProgramInfoViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void ProgramInfoViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Tools::getThemeMainColor().isValid() ? Tools::getThemeMainColor() : QColor(0x2a, 0x9d, 0xd8));
    root->setAccessibilityIdentifier(QStringLiteral("ProgramInfo"));

    tileImage_ = std::make_shared<ImageView>();
    tileImage_->setContentMode(ContentMode::ScaleAspectFill);
    tileImage_->setClipsToBounds(true);
    tileImage_->setBackgroundColor(QColor(0, 0, 0, 60));
    tileImage_->layer()->setCornerRadius(8);
    root->addSubview(tileImage_);

    const bool pad = platform::Device::current().isPad();
    tileTitle_ = std::make_shared<Label>();
    tileTitle_->setFont(platform::ui::Fonts::font(QStringLiteral("LFTEtica-SemiBold"), pad ? 24 : 17));
    tileTitle_->setTextColor(Qt::white);
    tileTitle_->setTextAlignment(Qt::AlignCenter);
    tileTitle_->setText(program_ ? program_->title().value_or(QString()) : QString());
    root->addSubview(tileTitle_);

    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    tileButton_ = std::make_shared<Button>();
    tileButton_->setAccessibilityLabel(program_ ? program_->title().value_or(QStringLiteral("Program")) : QString());
    tileButton_->setAccessibilityIdentifier(QStringLiteral("programTile"));
    tileButton_->setAccessibilityElement(true);
    tileButton_->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->playProgram();
    });
    root->addSubview(tileButton_);

    backButton_ = std::make_shared<Button>();
    backButton_->setImage(Image::named(QStringLiteral("ExitButton")));
    backButton_->setAccessibilityLabel(QStringLiteral("Tilbake"));
    backButton_->setAccessibilityElement(true);
    backButton_->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->dismiss(true);
    });
    root->addSubview(backButton_);

    // The player moved to another episode: the closing zoom is to land on that episode's tile.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, PlayerViewController::playerProgramSwitchNotification(), nullptr,
        [weakSelf](const platform::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->programSwitched(
                    notification.userInfo.value(QStringLiteral("toProgram")).value<std::shared_ptr<Program>>());
        });
    loadTileImage();
}

void ProgramInfoViewController::viewWillLayoutSubviews()
{
    CommonViewController::viewWillLayoutSubviews();
    if (!tileImage_)
        return;
    const QSizeF page = view()->bounds().size();
    const QRectF picture = tilePictureFrame(page);
    tileImage_->setFrame(picture);
    tileTitle_->setFrame(QRectF(picture.left(), picture.bottom() + 8, picture.width(), 40));
    tileButton_->setFrame(QRectF(picture.topLeft(), QSizeF(picture.width(), picture.height() + 48)));
    const double side = platform::Device::current().isPad() ? 64 : 48;
    backButton_->setFrame(QRectF(20, 20, side, side));
}

void ProgramInfoViewController::loadTileImage()
{
    const QString imageId = program_ ? program_->imageId().value_or(QString()) : QString();
    if (imageId.isEmpty())
        return;
    const QSizeF page = Tools::screenSizeOrientationIndependent();
    const int width = int(tilePictureFrame(page).width() * platform::Device::current().scale());
    std::weak_ptr<ImageView> weakImage = tileImage_;
    ImageFetcher::sharedFetcher().fetchImageWithId(imageId, width, [weakImage](const QImage& image) {
        auto imageView = weakImage.lock();
        if (imageView && !image.isNull())
            imageView->setImage(Image(image, image.devicePixelRatio()));
    });
}

std::shared_ptr<ImageView> ProgramInfoViewController::tileImageCopy()
{
    auto copy = std::make_shared<ImageView>();
    copy->setImage(tileImage_->image());
    copy->setContentMode(ContentMode::ScaleToFill);
    copy->setFrame(tileImage_->superview() ? tileImage_->superview()->convertRectToView(tileImage_->frame(), view().get())
                                           : tileImage_->frame());
    return copy;
}

void ProgramInfoViewController::playProgram()
{
    if (!program_)
        return;
    auto player = std::dynamic_pointer_cast<PlayerViewController>(
        Storyboard::instantiate(storyboardName().isEmpty() ? QStringLiteral("Main") : storyboardName(),
                                QStringLiteral("Player")));
    if (!player)
        return;
    player->setAllEpisodesArray(std::make_shared<QList<std::shared_ptr<Program>>>(allEpisodes_));
    player->setProgram(program_);
    player->setRecommendedProgramsArray(recommendedPrograms_);
    player->setGlobalTimeForProgram(program_);
    player->setRecommendedCellSize(tileImage_->frame().size());

    playerTransition_->setPresenting(true);
    playerTransition_->setImageToAnimate(tileImageCopy());
    player->setTransitioningDelegate(playerTransition_);
    present(player, true);
}

void ProgramInfoViewController::programSwitched(const std::shared_ptr<Program>&)
{
    // The page has one tile: the closing zoom lands on it whatever episode plays.
    if (auto old = view()->viewWithTag(ViewPlayerTransition::imageToAnimateTag))
        old->removeFromSuperview();
    auto copy = tileImageCopy();
    copy->setTag(ViewPlayerTransition::imageToAnimateTag);
    view()->addSubview(copy);
    playerTransition_->setImageToAnimate(copy);
    playerTransition_->imageToAnimateChangeNotification();
}
