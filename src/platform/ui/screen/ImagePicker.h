#pragma once

#include "platform/ui/image/Image.h"
#include "platform/ui/screen/Screen.h"

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class Button;
class ImageView;
class Label;
class ScrollView;

// The album screen of the image picker: the album's pictures newest first in a grid, then, for
// the picture tapped, a crop step: a fixed square of the crop size over the picture, which a
// finger moves and the zoom buttons enlarge or shrink (never smaller than the square). "Velg"
// hands on the part inside the square; "Tilbake" goes back to the grid, whose "Avbryt" closes
// the picker handing nothing. It shows in whatever frame it is given (the whole screen, or a
// popover).
class ImagePickerController : public Screen {
public:
    ImagePickerController();
    ~ImagePickerController() override;

    QSizeF cropSize() const { return cropSize_; }
    void setCropSize(const QSizeF& size) { cropSize_ = size; }

    // What the component hears.
    void setPickedHandler(std::function<void(const Image&)> handler) { picked_ = std::move(handler); }
    void setCancelHandler(std::function<void()> handler) { cancelled_ = std::move(handler); }

    // The grid: the album's pictures as paths.
    const QStringList& albumPictures() const { return pictures_; }
    // The crop step on a picture, as a tap on its thumbnail opens it.
    void openCropStep(const Image& picture);
    bool isCropping() const { return cropping_; }
    // The picture's frame in the crop step (view coordinates) and the square's.
    QRectF pictureFrame() const;
    QRectF cropFrame() const;
    // Moves the picture by `delta` points, kept covering the square.
    void movePicture(const QPointF& delta);
    void zoom(double factor);
    // The part of the picture inside the square, in the picture's own pixels.
    Image croppedImage() const;

    // Hands `image` on as the chosen picture (the crop step's "Velg" hands croppedImage()).
    void finishPicking(const Image& image);
    // Closes without a picture (the grid's "Avbryt").
    void cancel();

    static constexpr double barHeight = 56;
    static constexpr double zoomStep = 1.25;
    static constexpr double maximumZoom = 4;

    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void loadAlbum();
    void layoutGrid();
    void layoutCrop();
    void showGrid();
    double minimumScale() const;
    void clampPicture();

    QSizeF cropSize_ {260, 260};
    std::function<void(const Image&)> picked_;
    std::function<void()> cancelled_;
    QStringList pictures_;

    std::shared_ptr<View> gridPage_;
    std::shared_ptr<Label> gridTitle_;
    std::shared_ptr<Button> gridCancel_;
    std::shared_ptr<ScrollView> grid_;
    std::shared_ptr<Label> emptyLabel_;
    std::vector<std::shared_ptr<ImageView>> thumbnails_;

    std::shared_ptr<View> cropPage_;
    std::shared_ptr<ImageView> cropPictureView_;
    std::vector<std::shared_ptr<View>> cropShades_;
    std::shared_ptr<View> cropSquare_;
    std::shared_ptr<Label> cropTitle_;
    std::shared_ptr<Button> cropBack_, zoomOut_, zoomIn_, choose_;
    Image cropPicture_;
    bool cropping_ = false;
    double cropScale_ = 1;   // points on screen per point of the picture
    QPointF cropOrigin_;     // the picture's top left in the crop page
    QPointF panStart_;
};

class ImagePicker;

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerPickedImage(ImagePicker& picker, const Image& image) = 0;
};

// The image-picker component: a picker screen set up with a crop size, handing the cropped
// picture to its delegate. The delegate closes the picker; a cancel closes it here (its
// presentation, or the popover holding it) and hands nothing.
class ImagePicker : public std::enable_shared_from_this<ImagePicker> {
public:
    // Around the picker screen to use (a subclass may limit its orientations).
    static std::shared_ptr<ImagePicker> make(std::shared_ptr<ImagePickerController> controller);

    QSizeF cropSize() const { return controller_->cropSize(); }
    void setCropSize(const QSizeF& size) { controller_->setCropSize(size); }
    // Whether a person may change the square's size; only the fixed square is offered.
    bool resizeableCropArea() const { return resizeableCropArea_; }
    void setResizeableCropArea(bool resizeable) { resizeableCropArea_ = resizeable; }
    std::shared_ptr<ImagePickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ImagePickerController>& imagePickerController() const { return controller_; }

private:
    explicit ImagePicker(std::shared_ptr<ImagePickerController> controller) : controller_(std::move(controller)) { }
    void wire();

    std::shared_ptr<ImagePickerController> controller_;
    bool resizeableCropArea_ = false;
    std::weak_ptr<ImagePickerDelegate> delegate_;
};

} // namespace platform::ui
