/*
 * Shows the photo library's pictures as a scrolling grid of thumbnails. Tapping one opens a crop
 * page where the full picture is panned and zoomed under a fixed crop frame, and the part under
 * that frame is cut out. The crop state is cropPicture_, cropScale_ and cropOrigin_, the picture's
 * top-left corner in crop-page coordinates; movePicture, zoom and layoutCrop change it, and
 * clampPicture keeps the frame covered by the picture. loadView builds both pages and viewDidLoad
 * wires the buttons and gestures. Results leave through the picked and cancel handlers, which
 * ImagePicker connects to its delegate and to dismissal.
 */
#include "platform/ui/screen/ImagePicker.h"

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/collection/ScrollView.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/screen/Popover.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr double kThumbnailSide = 110;
constexpr double kThumbnailGap = 4;
// Pixel size read for a thumbnail, twice the point size kThumbnailSide.
constexpr int kThumbnailPixels = 220;
const QColor kBarColour(247, 247, 247);
const QColor kTextColour(30, 30, 30);
const QColor kActionColour(0, 98, 204);

// A small version of a picture file, read at about the size it is shown.
Image thumbnailOf(const QString& path)
{
    QImageReader reader(path);
    // Applies the file's orientation metadata before any scaling.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Only shrinks, keeping the aspect ratio so the shorter side becomes 220; e.g. 4000×3000 reads
    // at about 293×220. Smaller files, or files whose size cannot be read beforehand, are read as
    // they are.
    if (size.isValid() && (size.width() > kThumbnailPixels || size.height() > kThumbnailPixels))
        reader.setScaledSize(size.scaled(kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatioByExpanding));
    return Image(reader.read());
}

Image fullPictureOf(const QString& path)
{
    // Reads at full size; this happens only after a thumbnail is tapped.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return Image(reader.read());
}

std::shared_ptr<Button> barButton(const QString& title, const QFont& font)
{
    auto button = std::make_shared<Button>();
    button->setTitle(title);
    button->setTitleFont(font);
    button->setTitleColor(kActionColour);
    // The title doubles as the accessibility label; the zoom buttons replace theirs below.
    button->setAccessibilityLabel(title);
    return button;
}

std::shared_ptr<Label> barTitle(const QString& text)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Fonts::boldSystemFont(17));
    label->setTextColor(kTextColour);
    label->setTextAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ImagePickerController::ImagePickerController() = default;
ImagePickerController::~ImagePickerController() = default;

void ImagePickerController::loadView()
{
    // Starting frame only; viewWillLayoutSubviews sizes both pages to the actual bounds.
    auto root = std::make_shared<ScreenView>(QRectF(0, 0, 480, 480));
    root->setBackgroundColor(Qt::white);
    root->setAccessibilityIdentifier(QStringLiteral("imagePicker"));
    setView(root);

    gridPage_ = std::make_shared<View>();
    gridPage_->setBackgroundColor(Qt::white);
    gridTitle_ = barTitle(QStringLiteral("Bilder"));
    gridCancel_ = barButton(QStringLiteral("Avbryt"), Fonts::systemFont(17));
    grid_ = std::make_shared<ScrollView>();
    grid_->setAlwaysBounceVertical(true);
    emptyLabel_ = std::make_shared<Label>();
    emptyLabel_->setText(QStringLiteral("Ingen bilder"));
    emptyLabel_->setFont(Fonts::systemFont(17));
    emptyLabel_->setTextColor(QColor(110, 110, 110));
    emptyLabel_->setTextAlignment(Qt::AlignCenter);
    gridPage_->addSubview(grid_);
    gridPage_->addSubview(emptyLabel_);
    gridPage_->addSubview(gridTitle_);
    gridPage_->addSubview(gridCancel_);
    root->addSubview(gridPage_);

    cropPage_ = std::make_shared<View>();
    cropPage_->setBackgroundColor(Qt::black);
    cropPage_->setClipsToBounds(true);
    // Starts hidden; openCropStep and showGrid swap which page is shown.
    cropPage_->setHidden(true);
    cropPictureView_ = std::make_shared<ImageView>();
    // ScaleToFill keeps the aspect ratio here because the view's frame is always the picture size
    // times one scale.
    cropPictureView_->setContentMode(ContentMode::ScaleToFill);
    cropPage_->addSubview(cropPictureView_);
    // Four shades, placed in layoutCrop as top, bottom, left and right of the crop frame; like the
    // frame's border view, they take no touches.
    for (int i = 0; i < 4; ++i) {
        auto shade = std::make_shared<View>();
        shade->setBackgroundColor(QColor(0, 0, 0, 150));
        shade->setUserInteractionEnabled(false);
        cropShades_.push_back(shade);
        cropPage_->addSubview(shade);
    }
    cropSquare_ = std::make_shared<View>();
    cropSquare_->setUserInteractionEnabled(false);
    cropSquare_->layer()->setBorderWidth(2);
    cropSquare_->layer()->setBorderColor(Qt::white);
    cropPage_->addSubview(cropSquare_);
    cropTitle_ = barTitle(QStringLiteral("Flytt og skaler"));
    cropTitle_->setTextColor(Qt::white);
    cropPage_->addSubview(cropTitle_);
    cropBack_ = barButton(QStringLiteral("Tilbake"), Fonts::systemFont(17));
    zoomOut_ = barButton(QStringLiteral("−"), Fonts::systemFont(28));
    zoomOut_->setAccessibilityLabel(QStringLiteral("Zoom ut"));
    zoomIn_ = barButton(QStringLiteral("+"), Fonts::systemFont(28));
    zoomIn_->setAccessibilityLabel(QStringLiteral("Zoom inn"));
    choose_ = barButton(QStringLiteral("Velg"), Fonts::boldSystemFont(17));
    for (const auto& button : {cropBack_, zoomOut_, zoomIn_, choose_}) {
        button->setTitleColor(Qt::white);
        cropPage_->addSubview(button);
    }
    root->addSubview(cropPage_);
}

void ImagePickerController::viewDidLoad()
{
    Screen::viewDidLoad();
    // weak_from_this gives a pointer to the base type, so it is locked and cast to reach this
    // class; handlers capture it weakly so the controls do not keep the controller alive.
    std::weak_ptr<ImagePickerController> weak =
        std::static_pointer_cast<ImagePickerController>(weak_from_this().lock());
    gridCancel_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->cancel();
    });
    cropBack_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->showGrid();
    });
    zoomOut_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->zoom(1 / zoomStep);
    });
    zoomIn_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->zoom(zoomStep);
    });
    choose_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->finishPicking(picker->croppedImage());
    });
    // Pan translation is cumulative from the start, so each update targets panStart_ + translation
    // and moves by the distance from where the picture is now. Since clamping can stop the picture
    // short, the delta is taken from the current origin: start (−40, 0), translation (15, 0),
    // current (−30, 0) gives a delta of (5, 0) and a target of (−25, 0).
    cropPage_->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        auto picker = weak.lock();
        if (!picker)
            return;
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        if (pan.state() == GestureState::Began)
            picker->panStart_ = picker->cropOrigin_;
        if (pan.state() == GestureState::Began || pan.state() == GestureState::Changed) {
            const QPointF moved = pan.translationInView(picker->cropPage_.get());
            picker->movePicture(picker->panStart_ + moved - picker->cropOrigin_);
        }
    }));
    // Runs after the handlers are wired, so the thumbnails can use the weak controller pointer.
    loadAlbum();
}

void ImagePickerController::loadAlbum()
{
    pictures_ = services::PhotoLibrary::pictures();
    // The placeholder shows only when the library returned no pictures.
    emptyLabel_->setHidden(!pictures_.isEmpty());
    std::weak_ptr<ImagePickerController> weak =
        std::static_pointer_cast<ImagePickerController>(weak_from_this().lock());
    for (int i = 0; i < pictures_.size(); ++i) {
        auto thumbnail = std::make_shared<ImageView>(thumbnailOf(pictures_[i]));
        thumbnail->setContentMode(ContentMode::ScaleAspectFill);
        thumbnail->setClipsToBounds(true);
        thumbnail->setBackgroundColor(QColor(230, 230, 230));
        thumbnail->setUserInteractionEnabled(true);
        thumbnail->setAccessibilityElement(true);
        thumbnail->setAccessibilityLabel(QStringLiteral("Bilde %1").arg(i + 1));
        const QString path = pictures_[i];
        // The full picture is decoded only when the tap ends; a null read leaves the grid showing.
        thumbnail->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, path](GestureRecognizer& tap) {
            if (tap.state() != GestureState::Ended)
                return;
            if (auto picker = weak.lock()) {
                const Image picture = fullPictureOf(path);
                if (!picture.isNull())
                    picker->openCropStep(picture);
            }
        }));
        thumbnails_.push_back(thumbnail);
        grid_->addSubview(thumbnail);
    }
}

void ImagePickerController::viewWillLayoutSubviews()
{
    // Layout can come before loadView has built the pages; there is nothing to place then.
    if (!gridPage_)
        return;
    const QRectF bounds = view()->bounds();
    gridPage_->setFrame(bounds);
    cropPage_->setFrame(bounds);
    layoutGrid();
    layoutCrop();
}

void ImagePickerController::layoutGrid()
{
    const QRectF bounds = gridPage_->bounds();
    gridTitle_->setFrame(QRectF(0, 0, bounds.width(), barHeight));
    gridCancel_->setFrame(QRectF(bounds.width() - 100, 0, 100, barHeight));
    grid_->setFrame(QRectF(0, barHeight, bounds.width(), std::max(0.0, bounds.height() - barHeight)));
    emptyLabel_->setFrame(grid_->frame());
    // At least 3 columns. For width 480: (480 − 4) / 114 = 4.17, so 4 columns of side (480 − 4 ×
    // 5) / 4 = 115; narrow widths keep 3 columns with smaller thumbnails.
    const int columns = std::max(3, int((bounds.width() - kThumbnailGap) / (kThumbnailSide + kThumbnailGap)));
    const double side = (bounds.width() - kThumbnailGap * (columns + 1)) / columns;
    for (size_t i = 0; i < thumbnails_.size(); ++i) {
        const int column = int(i) % columns;
        const int row = int(i) / columns;
        thumbnails_[i]->setFrame(QRectF(kThumbnailGap + column * (side + kThumbnailGap),
                                        kThumbnailGap + row * (side + kThumbnailGap), side, side));
    }
    // Rounds up, e.g. 10 thumbnails in 4 columns give 3 rows and a content height of 4 + 3 × 119 =
    // 361.
    const int rows = (int(thumbnails_.size()) + columns - 1) / columns;
    grid_->setContentSize(QSizeF(bounds.width(), kThumbnailGap + rows * (side + kThumbnailGap)));
}

QRectF ImagePickerController::cropFrame() const
{
    // Centred in the crop page, or on (0, 0) before the page exists.
    const QRectF bounds = cropPage_ ? cropPage_->bounds() : QRectF();
    return QRectF(bounds.center().x() - cropSize_.width() / 2, bounds.center().y() - cropSize_.height() / 2,
                  cropSize_.width(), cropSize_.height());
}

QRectF ImagePickerController::pictureFrame() const
{
    // The picture's size times the current scale, placed at cropOrigin_ in crop-page coordinates.
    return QRectF(cropOrigin_, cropPicture_.size() * cropScale_);
}

void ImagePickerController::layoutCrop()
{
    const QRectF bounds = cropPage_->bounds();
    const QRectF square = cropFrame();
    cropSquare_->setFrame(square);
    // The shades cover the page outside the crop frame; max(0, …) keeps heights and widths from
    // going negative when the frame reaches past the page.
    cropShades_[0]->setFrame(QRectF(0, 0, bounds.width(), std::max(0.0, square.top())));
    cropShades_[1]->setFrame(QRectF(0, square.bottom(), bounds.width(), std::max(0.0, bounds.height() - square.bottom())));
    cropShades_[2]->setFrame(QRectF(0, square.top(), std::max(0.0, square.left()), square.height()));
    cropShades_[3]->setFrame(QRectF(square.right(), square.top(), std::max(0.0, bounds.width() - square.right()), square.height()));
    const double buttonHeight = 44;
    const double bottom = bounds.height() - buttonHeight - 4;
    cropTitle_->setFrame(QRectF(0, 4, bounds.width(), buttonHeight));
    cropBack_->setFrame(QRectF(8, bottom, 90, buttonHeight));
    choose_->setFrame(QRectF(bounds.width() - 98, bottom, 90, buttonHeight));
    zoomOut_->setFrame(QRectF(bounds.center().x() - 54, bottom, 50, buttonHeight));
    zoomIn_->setFrame(QRectF(bounds.center().x() + 4, bottom, 50, buttonHeight));
    // Re-clamped because the crop frame follows the page centre, which may have moved with the
    // bounds.
    if (cropping_) {
        clampPicture();
        cropPictureView_->setFrame(pictureFrame());
    }
}

double ImagePickerController::minimumScale() const
{
    const QSizeF size = cropPicture_.size();
    if (size.isEmpty())
        return 1;
    // The smallest scale at which the picture covers the crop size in both directions; e.g. crop
    // 300×300 and picture 1200×800 give max(0.25, 0.375) = 0.375, shown as 450×300.
    return std::max(cropSize_.width() / size.width(), cropSize_.height() / size.height());
}

void ImagePickerController::openCropStep(const Image& picture)
{
    if (picture.isNull())
        return;
    view();
    cropPicture_ = picture;
    cropping_ = true;
    cropPictureView_->setImage(picture);
    cropScale_ = minimumScale();
    const QRectF square = cropFrame();
    const QSizeF shown = picture.size() * cropScale_;
    // Centres the scaled picture on the frame; with the example above and the frame at (90, 90,
    // 300, 300), the origin is (240 − 225, 240 − 150) = (15, 90).
    cropOrigin_ = QPointF(square.center().x() - shown.width() / 2, square.center().y() - shown.height() / 2);
    gridPage_->setHidden(true);
    cropPage_->setHidden(false);
    view()->setNeedsLayout();
    layoutCrop();
}

void ImagePickerController::showGrid()
{
    cropping_ = false;
    // With cropping_ false, movePicture, zoom and croppedImage do nothing until another picture is
    // opened.
    cropPicture_ = Image();
    cropPictureView_->setImage(Image());
    cropPage_->setHidden(true);
    gridPage_->setHidden(false);
}

void ImagePickerController::clampPicture()
{
    const QRectF square = cropFrame();
    const QSizeF shown = cropPicture_.size() * cropScale_;
    // Keeps the frame covered: the picture's left edge no further right than the frame's left, its
    // right edge no further left than the frame's right, and likewise vertically. It needs the
    // shown size to be at least the crop size, which minimumScale provides, so that the lower
    // bound stays below the upper one.
    cropOrigin_.setX(std::clamp(cropOrigin_.x(), square.right() - shown.width(), square.left()));
    cropOrigin_.setY(std::clamp(cropOrigin_.y(), square.bottom() - shown.height(), square.top()));
}

void ImagePickerController::movePicture(const QPointF& delta)
{
    if (!cropping_)
        return;
    cropOrigin_ += delta;
    clampPicture();
    cropPictureView_->setFrame(pictureFrame());
}

void ImagePickerController::zoom(double factor)
{
    // Written as !(factor > 0) so NaN is rejected as well as zero and negative factors.
    if (!cropping_ || !(factor > 0))
        return;
    const double minimum = minimumScale();
    // Kept between the covering scale and maximumZoom times it, whatever zoomStep steps are taken.
    const double scale = std::clamp(cropScale_ * factor, minimum, minimum * maximumZoom);
    // Zoom about the square's centre.
    const QPointF centre = cropFrame().center();
    // Keeps the picture point under the frame centre fixed: centre (240, 240), origin (15, 90) and
    // scale going 0.375 to 0.75 give (240, 240) − (225, 150) × 2 = (−210, −60).
    cropOrigin_ = centre - (centre - cropOrigin_) * (scale / cropScale_);
    cropScale_ = scale;
    clampPicture();
    cropPictureView_->setFrame(pictureFrame());
}

Image ImagePickerController::croppedImage() const
{
    if (!cropping_ || cropPicture_.isNull())
        return Image();
    const QRectF square = cropFrame();
    // Maps the frame back into picture pixels by subtracting the origin and dividing by the scale;
    // origin (15, 90), scale 0.375 and frame (90, 90, 300, 300) give (200, 0, 800, 800). The
    // intersection keeps the rectangle inside the picture.
    const QRectF inPicture((square.left() - cropOrigin_.x()) / cropScale_, (square.top() - cropOrigin_.y()) / cropScale_,
                           square.width() / cropScale_, square.height() / cropScale_);
    return cropPicture_.cropped(inPicture.intersected(QRectF(QPointF(0, 0), cropPicture_.size())));
}

void ImagePickerController::finishPicking(const Image& image)
{
    // With no handler set, choosing does nothing.
    if (picked_)
        picked_(image);
}

void ImagePickerController::cancel()
{
    if (cancelled_)
        cancelled_();
}

std::shared_ptr<ImagePicker> ImagePicker::make(std::shared_ptr<ImagePickerController> controller)
{
    if (!controller)
        controller = std::make_shared<ImagePickerController>();
    auto picker = std::shared_ptr<ImagePicker>(new ImagePicker(std::move(controller)));
    // wire uses weak_from_this, so it runs only once the picker is owned by the shared_ptr.
    picker->wire();
    return picker;
}

void ImagePicker::wire()
{
    std::weak_ptr<ImagePicker> weak = weak_from_this();
    // The weak capture keeps the controller's handler from holding the picker that owns the
    // controller.
    controller_->setPickedHandler([weak](const Image& image) {
        auto picker = weak.lock();
        if (!picker)
            return;
        if (auto listener = picker->delegate())
            listener->imagePickerPickedImage(*picker, image);
    });
    std::weak_ptr<ImagePickerController> weakController = controller_;
    controller_->setCancelHandler([weakController] {
        auto controller = weakController.lock();
        if (!controller)
            return;
        // Closes the popover holding the controller if there is one, else dismisses the controller
        // when it was presented; otherwise cancel changes nothing.
        if (auto popover = Popover::containing(*controller))
            popover->dismiss(true);
        else if (controller->presentingViewController())
            controller->dismiss(true);
    });
}

} // namespace platform::ui
