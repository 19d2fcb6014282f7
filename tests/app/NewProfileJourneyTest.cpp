// The app's window against the loopback demo catalogue, driven by taps and typing only: the
// profile picker's add tile opens the new-profile wizard, whose three steps (name, photo with
// the camera, birthday) end back at the picker, which lists the new child; the new child's photo
// then opens the main screen.

#include "DemoCatalogueWalk.h"

#include "browse/OceanViewController.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/TextField.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/RegisterBirthdayViewController.h"
#include "profiles/RegisterNameViewController.h"
#include "profiles/SelectUserViewController.h"
#include "store/UserProfile.h"

#include <QBuffer>
#include <QPainter>

using namespace oceantest;

namespace {

class NewProfileJourney : public DemoCatalogueWalkOnDevices {
protected:
    void SetUp() override
    {
        DemoCatalogueWalkOnDevices::SetUp();
        useScriptedCamera(cameraPicture());
    }

    // A face-like picture: a round head on a light background, wider than high.
    static QByteArray cameraPicture()
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(180, 210, 240));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(240, 190, 150));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(320, 250), 130, 160);
        painter.setBrush(QColor(60, 40, 30));
        painter.drawEllipse(QPointF(270, 220), 16, 20);
        painter.drawEllipse(QPointF(370, 220), 16, 20);
        painter.drawRect(QRectF(180, 70, 280, 60));
        painter.end();
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return data;
    }

    void saveStep(const QString& name) { saveScreen(QStringLiteral("new-profile-%1").arg(name)); }
};

} // namespace

TEST_P(NewProfileJourney, TheAddTileLeadsThroughNamePhotoAndBirthdayBackToThePickerListingTheNewChild)
{
    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(platform::ui::Storyboard::instantiateInitial("Main"));
    ASSERT_TRUE(picker);
    window->setRootScreen(picker);
    loop.advance(10);  // the logo intro, then the tiles come in
    ASSERT_EQ(picker->userProfiles().size(), 1);

    tapLabel("Legg til ny bruker");
    const auto name = std::dynamic_pointer_cast<RegisterNameViewController>(topScreen());
    ASSERT_TRUE(name);
    const auto field = std::dynamic_pointer_cast<platform::ui::TextField>(window->firstResponder());
    ASSERT_TRUE(field) << "the keyboard is up";
    for (const QChar c : QStringLiteral("Nora "))
        field->insertText(QString(c));
    loop.advance(1);
    saveStep("name");

    tapLabel("Neste");
    const auto photo = std::dynamic_pointer_cast<CaptureImageViewController>(topScreen());
    ASSERT_TRUE(photo);
    tapLabel("Ta bilde");
    ASSERT_TRUE(loop.runUntil([&] {
        loop.drainPosted();
        return !photo->userImage().isNull();
    }));
    loop.advance(1.5);
    saveStep("photo");

    tapLabel("Neste");
    const auto birthday = std::dynamic_pointer_cast<RegisterBirthdayViewController>(topScreen());
    ASSERT_TRUE(birthday);
    tapLabel("Velg dag");
    tapLabel("2");
    tapLabel("Velg måned");
    tapLabel("mars");
    EXPECT_EQ(birthday->dayLabel()->text(), "2");
    EXPECT_EQ(birthday->monthLabel()->text(), "mars");
    saveStep("birthday");

    tapLabel("Ferdig");
    loop.advance(2);
    EXPECT_EQ(topScreen(), picker) << "the picker closed the wizard";
    ASSERT_EQ(picker->userProfiles().size(), 2);
    const auto child = picker->userProfiles().at(1);
    EXPECT_EQ(child->name(), "Nora");
    EXPECT_EQ(child->dayBirthday(), 1);
    EXPECT_EQ(child->monthBirthday(), 2);
    ASSERT_TRUE(child->image());
    EXPECT_EQ(QImage::fromData(*child->image()).size(), QSize(480, 480)) << "the square of the camera picture";
    window->layoutIfNeeded();
    ASSERT_TRUE(window->viewWithAccessibilityLabel("Profil 2"));
    saveStep("picker");

    // The new child's photo opens the main screen with the demo catalogue's programmes.
    tapLabel("Profil 2");
    loop.advance(2);
    settle();
    const auto ocean = std::dynamic_pointer_cast<OceanViewController>(topScreen());
    ASSERT_TRUE(ocean);
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), child);
}

INSTANTIATE_TEST_SUITE_P(Devices, NewProfileJourney, walkDevices());
