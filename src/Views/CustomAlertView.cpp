/*
 * Builds and lays out the app's modal dialog: the constructor makes and styles the views,
 * showAlertOnTopOfView fills them in and adds the dialog to its host, setConstraints records the
 * device's margins as named constraints, and layoutSubviews turns those numbers into frames. Call
 * order matters: setConstraints needs a superview to size the backdrop, and layoutSubviews does
 * nothing until setConstraints has run once. Each button's action closes the dialog first and then
 * runs the block stored at show time.
 */
#include "Views/CustomAlertView.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/Image.h"

#include <algorithm>

using namespace platform::ui;
using platform::Device;

namespace {

// The three layouts: pad, the small phone (480 points wide) and the other phones.
struct Metrics {
    double boxSide, boxTop, boxBottom;
    double titleSide, titleBottom, containerGap;
};

// The pad test comes first, so a pad never gets the 480-point phone layout. The phone test takes
// the longer screen side, so it holds in either orientation.
Metrics metricsForDevice()
{
    const Device device = Device::current();
    if (device.isPad())
        return {212, 206, 212, 80, 100, 15};
    if (std::max(device.screenSize().width(), device.screenSize().height()) == 480)
        return {40, 40, 40, 20, 70, 10};
    return {62, 54, 54, 26, 70, 10};
}

// Every constraint is added to the dialog itself and returned, so the caller can keep it and read
// its constant during layout.
std::shared_ptr<LayoutConstraint> constraint(View& owner, const QString& name, double constant)
{
    auto made = LayoutConstraint::make(name, constant);
    owner.addConstraint(made);
    return made;
}

} // namespace

CustomAlertView::CustomAlertView()
    : alertTitle_(std::make_shared<Label>())
    , alertView_(std::make_shared<View>())
    , buttonsContainer_(std::make_shared<View>())
    , positiveButton_(std::make_shared<Button>())
    , negativeButton_(std::make_shared<Button>())
{
    const bool pad = Device::current().isPad();
    // Black at 80% opacity dims the host while the dialog shows.
    setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8));
    // Nothing behind the dialog can be used, by touch or by the screen reader.
    setAccessibilityViewIsModal(true);

    alertView_->layer()->setCornerRadius(pad ? 15 : 10);
    addSubview(alertView_);

    alertTitle_->setTextColor(Qt::white);
    alertTitle_->setFont(Fonts::font(kFontLFTEticaLight, pad ? 24 : 18));
    alertView_->addSubview(alertTitle_);

    alertView_->addSubview(buttonsContainer_);
    // The negative button is added first, so it sits at the left of the container and the positive
    // one at the right.
    buttonsContainer_->addSubview(negativeButton_);
    buttonsContainer_->addSubview(positiveButton_);
    styleButton(*positiveButton_);
    styleButton(*negativeButton_);

    // Both targets run on touch-up-inside only, so dragging off a button before lifting the finger
    // does nothing.
    positiveButton_->addTarget(ControlEvent::TouchUpInside, [this](Control& sender) { positiveAction(sender); });
    negativeButton_->addTarget(ControlEvent::TouchUpInside, [this](Control& sender) { negativeAction(sender); });
}

CustomAlertView::~CustomAlertView() = default;

void CustomAlertView::styleButton(Button& button) const
{
    button.setBackgroundImage(Image::solidColor(QColor::fromRgbF(0, 0, 0, 0.15)), ControlState::Highlighted);
    button.setContentEdgeInsets(QMarginsF(17, 0, 17, 0));
    button.layer()->setBorderWidth(1);
    button.layer()->setBorderColor(Qt::white);
    button.layer()->setCornerRadius(5);
    button.setTitleFont(Fonts::font(kFontLFTEticaBook, 15));
}

void CustomAlertView::showAlertOnTopOfView(const std::shared_ptr<View>& host, const std::optional<QString>& title,
                                           const QString& positiveText, const std::optional<QString>& negativeText,
                                           ClickBlock positiveCallBack, ClickBlock negativeCallBack)
{
    if (!host)
        return;
    // Alpha is set to 0 before the dialog is added, so it never shows fully opaque before the
    // fade-in starts.
    setAlpha(0);
    onPositiveClick_ = std::move(positiveCallBack);
    onNegativeClick_ = std::move(negativeCallBack);
    // shared_from_this only works on a dialog owned by a shared_ptr, which is why the dialog must
    // be made with std::make_shared.
    host->addSubview(std::static_pointer_cast<View>(shared_from_this()));

    // Without negative text, the negative button is dropped for good. A later show with negative
    // text finds no button and shows one button only.
    if (negativeText) {
        if (negativeButton_)
            negativeButton_->setTitle(*negativeText);
    } else if (negativeButton_) {
        negativeButton_->removeFromSuperview();
        negativeButton_.reset();
    }
    positiveButton_->setTitle(positiveText);

    // A line count of 0 lets a long title wrap onto as many lines as the box allows.
    alertTitle_->setNumberOfLines(0);
    if (title)
        alertTitle_->setText(*title);
    alertTitle_->setTextAlignment(Qt::AlignHCenter);

    // The colour is chosen here, so setIsThemeColoring must be called before showing to take
    // effect.
    alertView_->setBackgroundColor(isThemeColoring_ ? Tools::getThemeSecondaryColor()
                                                    : Tools::getDefaultSecondaryColor());
    // This must come after addSubview, because the backdrop's frame is copied from the host's
    // bounds.
    setConstraints();

    View::animate(0.25, [this] { setAlpha(1); });
}

void CustomAlertView::setPositiveButtonBackgroundColor(const QColor& color)
{
    positiveButton_->setBackgroundColor(color);
}

void CustomAlertView::setConstraints()
{
    // The dialog covers its host and follows the host's size.
    if (superview()) {
        setFrame(superview()->bounds());
        setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    }
    // On a repeat call, every constraint on the view is removed before the new set is made, so
    // none pile up.
    if (constraints_) {
        const auto installed = constraints();
        for (const auto& old : installed)
            removeConstraint(old);
    }
    const Metrics m = metricsForDevice();
    Constraints made;
    made.boxLeading = constraint(*this, QStringLiteral("alertView.leading"), m.boxSide);
    // Trailing and bottom constants are negative so that layoutSubviews can add them to a width or
    // height. For example, a phone box margin of 62 becomes -62.
    made.boxTrailing = constraint(*this, QStringLiteral("alertView.trailing"), -m.boxSide);
    made.boxTop = constraint(*this, QStringLiteral("alertView.top"), m.boxTop);
    made.boxBottom = constraint(*this, QStringLiteral("alertView.bottom"), -m.boxBottom);
    made.titleLeading = constraint(*this, QStringLiteral("alertTitle.leading"), m.titleSide);
    made.titleTrailing = constraint(*this, QStringLiteral("alertTitle.trailing"), -m.titleSide);
    made.titleTop = constraint(*this, QStringLiteral("alertTitle.top"), 10);
    made.titleBottom = constraint(*this, QStringLiteral("alertTitle.bottom"), -m.titleBottom);
    made.containerTop = constraint(*this, QStringLiteral("buttonsContainer.top"), m.containerGap);
    made.containerHeight = constraint(*this, QStringLiteral("buttonsContainer.height"), 40);
    made.buttonInset = constraint(*this, QStringLiteral("button.containerInset"), 5);
    made.buttonHeight = constraint(*this, QStringLiteral("button.height"), 40);
    made.buttonMinimumWidth = constraint(*this, QStringLiteral("button.minimumWidth"), 130);
    made.buttonGap = constraint(*this, QStringLiteral("negativeButton.trailingToPositive"), 25);
    constraints_ = made;
    // Laying out at once gives every subview its frame before the fade-in begins.
    setNeedsLayout();
    layoutIfNeeded();
}

void CustomAlertView::layoutSubviews()
{
    // Before setConstraints has run, the existing frames stay as they are.
    if (!constraints_)
        return;
    const Constraints& c = *constraints_;
    const QRectF area = bounds();

    // The box is fixed by the margins; the title and the buttons' container are placed in the
    // dialog's coordinates and then moved into the box's.
    const QRectF box(area.left() + c.boxLeading->constant(), area.top() + c.boxTop->constant(),
                     area.width() - c.boxLeading->constant() + c.boxTrailing->constant(),
                     area.height() - c.boxTop->constant() + c.boxBottom->constant());
    alertView_->setFrame(box);
    // Worked example for a 667×375 phone dialog: the box is (62, 54, 543, 267). The title is (26,
    // 10, 491, 187), because 543 − 26 − 26 = 491 and 267 − 10 − 70 = 187.
    const QRectF title(c.titleLeading->constant(), c.titleTop->constant(),
                       box.width() - c.titleLeading->constant() + c.titleTrailing->constant(),
                       box.height() - c.titleTop->constant() + c.titleBottom->constant());
    alertTitle_->setFrame(title);

    // Each button is as wide as its title needs and at least the minimum; the container hugs
    // them and stays centred in the box.
    const double inset = c.buttonInset->constant();
    const double height = c.buttonHeight->constant();
    const auto widthOf = [&](const Button& button) {
        return std::max(c.buttonMinimumWidth->constant(), button.sizeThatFits(QSizeF()).width());
    };
    const double positiveWidth = widthOf(*positiveButton_);
    const double negativeWidth = negativeButton_ ? widthOf(*negativeButton_) : 0;
    // With two buttons at the 130 minimum, the container is 5 + 130 + 25 + 130 + 5 = 295 wide. On
    // the 543-wide box that puts it at x = 124, and at y = 197 + 10 = 207.
    const double containerWidth =
        inset + (negativeButton_ ? negativeWidth + c.buttonGap->constant() : 0) + positiveWidth + inset;
    const double containerHeight = c.containerHeight->constant();
    buttonsContainer_->setFrame(QRectF((box.width() - containerWidth) / 2, title.bottom() + c.containerTop->constant(),
                                       containerWidth, containerHeight));
    // Both heights are 40, so the buttons sit at the top of the container. The positive button's x
    // is 295 − 5 − 130 = 160, and the negative button's x is 5.
    const double buttonTop = (containerHeight - height) / 2;
    positiveButton_->setFrame(QRectF(containerWidth - inset - positiveWidth, buttonTop, positiveWidth, height));
    if (negativeButton_)
        negativeButton_->setFrame(QRectF(inset, buttonTop, negativeWidth, height));
}

void CustomAlertView::close()
{
    removeFromSuperview();
}

void CustomAlertView::positiveAction(Control& sender)
{
    Q_UNUSED(sender);
    // The host held the dialog; keep it until the block has run.
    auto keepAlive = shared_from_this();
    // The block is copied out before close, so it runs after the dialog has left its host.
    const ClickBlock block = onPositiveClick_;
    close();
    if (block)
        block();
}

void CustomAlertView::negativeAction(Control& sender)
{
    Q_UNUSED(sender);
    auto keepAlive = shared_from_this();
    // This mirrors positiveAction, using the negative block.
    const ClickBlock block = onNegativeClick_;
    close();
    if (block)
        block();
}

// Each of the four touch handlers does nothing, so a touch on the backdrop or box ends here.
void CustomAlertView::touchesBegan(const TouchList& touches) { Q_UNUSED(touches); }
void CustomAlertView::touchesMoved(const TouchList& touches) { Q_UNUSED(touches); }
void CustomAlertView::touchesEnded(const TouchList& touches) { Q_UNUSED(touches); }
void CustomAlertView::touchesCancelled(const TouchList& touches) { Q_UNUSED(touches); }
