/*
 * Checks where the picker's tiles land and what they show, for the pad default and four phone
 * screens, with one, three and four profiles. For each combination the test resets the shared
 * store, shows the picker under a scoped device and lets the tiles enter. It then derives the
 * expected tile width and centring inset from the screen width, and compares them with the leading
 * constraint, the collection view frame, the cells' window frames and the add tile's size. The
 * second test stores a photo, a missing photo and an unreadable one, and checks which tiles fall
 * back to the logo head image, along with the names and accessibility texts.
 */
#include "ProfilePickerFixture.h"

#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"

using platform::Device;
using platform::ScopedDevice;

TEST_F(ProfilePickerTest, TilesAreSizedAndPlacedForEveryDeviceAndNumberOfProfiles)
{
    // The divisor splits the screen width into tile widths. Photo is the round image's width and
    // ring is its border width. nameSize is the name font's pixel size, and scrollingAddTile is
    // the fixed add-tile width once the row scrolls.
    struct DeviceCase {
        const char* profile;
        double divisor;
        double photo, ring, nameSize, scrollingAddTile;
    };
    const DeviceCase devices[] = {
        {"pad", 3.65, 235, 24, 40, 121},
        {"phone-736", 3.65, 117, 12, 20, 77},
        {"phone-667", 3.65, 117, 12, 20, 77},
        {"phone-568", 3.7, 117, 12, 20, 77},
        {"phone-480", 3.87, 117, 12, 16, 77},
    };
    for (const auto& device : devices) {
        for (int count : {1, 3, 4}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 profiles").arg(device.profile).arg(count).toStdString());
            ScopedDevice scoped(*Device::fromName(device.profile));
            resetShared();
            addProfiles(count);
            show();
            letTilesEnter();

            const QSizeF screen = Device::current().screenSize();
            // On the pad, 1024 / 3.65 gives about 280.55 per tile. Three tiles leave an inset of
            // (1024 - 841.64) / 2, about 91.18, and one tile leaves about 371.73. With four
            // profiles the inset is 0 and the row scrolls.
            const double tileWidth = screen.width() / device.divisor;
            const double inset = count <= 3 ? (screen.width() - count * tileWidth) / 2 : 0;
            EXPECT_DOUBLE_EQ(picker->cellScreenWidthPercentage(), device.divisor);
            EXPECT_NEAR(picker->collectionViewLeadingConstraint()->constant(), inset, 1e-9);
            // The collection view starts at the inset and reaches the right edge, so its width is
            // the screen width minus the inset.
            EXPECT_EQ(picker->userProfilesCollectionView()->frame(),
                      QRectF(inset, 0, screen.width() - inset, screen.height()));

            // The tiles touch, start at the inset and take the full height; the add tile closes
            // the row at the right edge while the row does not scroll.
            for (int row = 0; row < std::min(count, 3); ++row) {
                auto cell = tile(row);
                ASSERT_TRUE(cell);
                // Converting to a null view yields window coordinates, independent of the
                // collection view's offset.
                const QRectF inWindow = cell->convertRectToView(cell->bounds(), nullptr);
                EXPECT_NEAR(inWindow.x(), inset + row * tileWidth, 1e-6);
                EXPECT_NEAR(inWindow.width(), tileWidth, 1e-6);
                EXPECT_DOUBLE_EQ(inWindow.height(), screen.height());
            }
            // Index count is the add tile, one past the last profile.
            const QSizeF addSize = picker->sizeForItemAtIndexPath(*picker->userProfilesCollectionView(),
                                                                  *std::static_pointer_cast<platform::ui::FlowLayout>(
                                                                      picker->userProfilesCollectionView()->collectionViewLayout()),
                                                                  platform::ui::IndexPath(0, count));
            // While the row does not scroll, the add tile is as wide as the inset: inset + 3 ×
            // 280.55 + 91.18 fills the 1024-point pad exactly.
            EXPECT_NEAR(addSize.width(), count <= 3 ? inset : device.scrollingAddTile, 1e-6);
            EXPECT_DOUBLE_EQ(addSize.height(), screen.height());
            if (count <= 3) {
                auto add = addTile();
                ASSERT_TRUE(add);
                EXPECT_NEAR(add->convertRectToView(add->bounds(), nullptr).right(), screen.width(), 1e-6);
            }

            // The round photo with its white ring, and the name's font.
            auto first = tile(0);
            const auto& photoView = first->profileImageView();
            EXPECT_DOUBLE_EQ(photoView->frame().width(), device.photo);
            // A corner radius of half the width makes the photo round: 117.5 for the 235-point pad
            // photo.
            EXPECT_DOUBLE_EQ(photoView->layer()->cornerRadius(), device.photo / 2);
            EXPECT_DOUBLE_EQ(photoView->layer()->borderWidth(), device.ring);
            EXPECT_EQ(photoView->layer()->borderColor(), QColor(Qt::white));
            EXPECT_TRUE(photoView->clipsToBounds());
            const QFont font = first->profileNameLabel()->font();
            EXPECT_EQ(platform::ui::Fonts::nameOf(font), "LFTEtica-Light");
            // The pixel size is compared as an int, so 20.0 must give a 20-pixel font.
            EXPECT_EQ(font.pixelSize(), int(device.nameSize));
            EXPECT_TRUE(first->profileNameLabel()->adjustsFontSizeToFitWidth());
            // Only the three-profile layout is saved as a snapshot, one per device name.
            if (count == 3)
                saveSnapshot(QStringLiteral("three-profiles-%1").arg(device.profile));
        }
    }
}

TEST_F(ProfilePickerTest, TilesShowPhotosNamesAndAccessibilityAndTheLogoHeadWithoutAReadablePhoto)
{
    addProfile(QStringLiteral("Ada"), photo(Qt::red));
    addProfile(QStringLiteral("Bo"));
    addProfile(QStringLiteral("Cecilie"), photo(Qt::green));
    // The third child's stored photo is damaged.
    auto damaged = DataHandler::sharedDataHandler().getUserProfiles().at(2);
    // The third child's stored bytes are replaced with text that no image decoder can read, then
    // written back through the store.
    damaged->setImage(QByteArray("not a picture"));
    DataHandler::sharedDataHandler().updateUserProfile(damaged);
    show();
    letTilesEnter();

    const QImage logoHead = platform::ui::BundleImages::named(QStringLiteral("IntroLogoHead")).pixels();
    ASSERT_FALSE(logoHead.isNull());
    const QStringList names {"Ada", "Bo", "Cecilie"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const auto& photoView = tile(row)->profileImageView();
        EXPECT_TRUE(photoView->isAccessibilityElement());
        EXPECT_EQ(photoView->accessibilityLabel(), QStringLiteral("Profil %1").arg(row + 1));
        EXPECT_EQ(photoView->accessibilityValue(), names[row]);
        EXPECT_EQ(tile(row)->profileNameLabel()->text(), names[row]);
        // Equal cache keys mean the very image data of the bundle head, not merely similar pixels.
        // Row 0 (red photo) must differ, while row 1 (no photo) and row 2 (unreadable bytes) must
        // share it.
        EXPECT_EQ(photoView->image().pixels().cacheKey() == logoHead.cacheKey(), row != 0) << "logo head";
    }
    // Point (30, 30) of the first tile must be strongly red, proving the stored photo itself is
    // shown.
    const QColor shown = tile(0)->profileImageView()->image().pixels().pixelColor(30, 30);
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 60);
    EXPECT_TRUE(addTile()->isAccessibilityElement());
    EXPECT_EQ(addTile()->accessibilityLabel(), "Legg til ny bruker");
    saveSnapshot(QStringLiteral("photos-and-logo-heads"));
}
