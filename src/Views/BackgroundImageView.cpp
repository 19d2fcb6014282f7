/*
 * Shows the theme's background as two stacked picture layers that fill the view. The constructor
 * adds both layers, pins them with eight edge constraints that layoutSubviews reads back into
 * frames, subscribes to theme changes and paints once. Each repaint goes through
 * setBackgroundImageView, which ends in handleBirthday so that a birthday override is applied
 * last. The subscription is removed in the destructor.
 */
#include "Views/BackgroundImageView.h"

#include "app/AppConstants.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/Tools.h"
#include "platform/ui/image/Image.h"

using namespace platform::ui;
using platform::NotificationCenter;

BackgroundImageView::BackgroundImageView()
    : actualImageView_(std::make_shared<ImageView>())
    , lightImageView_(std::make_shared<ImageView>())
{
    // The pictures cover the view whatever its proportions, cut at its edges.
    for (const auto& picture : {lightImageView_, actualImageView_}) {
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        addSubview(picture);
    }
    setConstraints();
    NotificationCenter::defaultCenter().addObserver(
        this, kThemeChangedNotification, nullptr,
        [this](const platform::Notification& notification) { themeChangedNotification(notification); });
    setBackgroundImageView();
}

BackgroundImageView::BackgroundImageView(const QRectF& frame)
    : BackgroundImageView()
{
    setFrame(frame);
}

BackgroundImageView::~BackgroundImageView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BackgroundImageView::setConstraints()
{
    // Fills edges_ in the order layoutSubviews indexes it: the light picture at 0 to 3, the actual
    // picture at 4 to 7, each as leading, trailing, top, bottom.
    for (const char* picture : {"lightImageView", "actualImageView"}) {
        for (const char* edge : {"leading", "trailing", "top", "bottom"}) {
            auto constraint = LayoutConstraint::make(QStringLiteral("%1.%2").arg(QLatin1String(picture), QLatin1String(edge)));
            addConstraint(constraint);
            edges_.push_back(constraint);
        }
    }
}

void BackgroundImageView::layoutSubviews()
{
    ImageView::layoutSubviews();
    const QRectF area = bounds();
    const auto place = [&](ImageView& picture, std::size_t first) {
        // The frame is the bounds shifted by the leading and top constants, with the trailing and
        // bottom constants added to the size. Leading 10 and trailing 0 in a 300-wide view give x
        // 10 and width 290; with all constants 0 the frame is the bounds.
        picture.setFrame(QRectF(area.left() + edges_[first]->constant(), area.top() + edges_[first + 2]->constant(),
                                area.width() - edges_[first]->constant() + edges_[first + 1]->constant(),
                                area.height() - edges_[first + 2]->constant() + edges_[first + 3]->constant()));
    };
    place(*lightImageView_, 0);
    place(*actualImageView_, 4);
}

void BackgroundImageView::setBackgroundImageView()
{
    const auto row = Tools::currentSelectedThemeInfo();
    // A theme row shorter than three entries has no light picture, so the layer is cleared rather
    // than keeping the previous theme's picture.
    if (!row || row->size() < 3)
        lightImageView_->setImage(Image());
    else
        lightImageView_->setImage(Image::named(row->at(Tools::themeRowLightImageIndex)));
    const QString picture = row && row->size() > 1 ? row->at(Tools::themeRowBackgroundImageIndex) : QString();
    actualImageView_->setImage(Image::named(picture).templateImage());
    actualImageView_->setTintColor(Tools::getThemeSecondaryColor());
    handleBirthday();
}

void BackgroundImageView::handleBirthday()
{
    if (!BirthdayHelper::sharedInstance().shouldOverrideTheme())
        return;
    const auto birthday = Tools::getBirthdayTheme();
    if (!birthday || birthday->size() < 2)
        return;
    // The birthday theme clears the light layer and replaces the background picture. A missing or
    // too-short birthday row leaves the chosen theme as it was just painted.
    lightImageView_->setImage(Image());
    actualImageView_->setImage(Image::named(birthday->at(Tools::themeRowBackgroundImageIndex)).templateImage());
    actualImageView_->setTintColor(Tools::getThemeSecondaryColor());
}

void BackgroundImageView::themeChangedNotification(const platform::Notification& notification)
{
    Q_UNUSED(notification);
    setBackgroundImageView();
}
