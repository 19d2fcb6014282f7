/*
 * Checks the settings screen's list layout on each device profile: the three sections with their
 * item sizes, header heights, header label, cell reuse identifiers and the text and spoken labels
 * on the read face. Each device pass rebuilds the store and window under its scoped device and
 * saves snapshots. A second test checks that showing the screen reports one screen view and moves
 * the screen reader's focus to the exit.
 */
#include "SettingsFixture.h"

#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/window/Accessibility.h"

using platform::Device;
using platform::ScopedDevice;
using platform::ui::CollectionElementKind;
using platform::ui::IndexPath;

// The phone-480 case differs from phone-667 only in the list's leading space, 10 instead of 40.
TEST_F(SettingsTest, ThreeSectionsWithTheirHeightsHeadersAndReuseIdsOnEveryDevice)
{
    struct DeviceCase {
        const char* profile;
        double card, footer, usersHeader, otherHeader, leading;
        const char *cardId, *footerId, *globalId;
    };
    const DeviceCase devices[] = {
        {"pad", 110, 110, 75, 50, 90, "SettingsCelliPad", "SettingsFooterCellPad", "SettingGlobalCell"},
        {"phone-667", 175, 175, 50, 40, 40, "SettingsCelliPhone", "SettingsFooterCellPhone", "SettingGlobalPhoneCell"},
        {"phone-480", 175, 175, 50, 40, 10, "SettingsCelliPhone", "SettingsFooterCellPhone", "SettingGlobalPhoneCell"},
    };
    // Every pass starts from cleared shared state. The window of the previous pass is released at
    // the end of the loop.
    for (const auto& device : devices) {
        SCOPED_TRACE(device.profile);
        ScopedDevice scoped(*Device::fromName(device.profile));
        resetShared();
        addProfile(QStringLiteral("Ada"), 4, 2, photo(Qt::darkCyan));
        addProfile(QStringLiteral("Bo"));
        show();

        auto& list = *settings->profilesCollectionView();
        EXPECT_DOUBLE_EQ(settings->collectionViewLeadingConstraint()->constant(), device.leading);
        EXPECT_EQ(list.numberOfSections(), 3);
        EXPECT_EQ(list.numberOfItemsInSection(0), 2);
        const double width = list.bounds().width();
        const auto itemSize = [&](int section, int item) { return list.layoutAttributesForItemAtIndexPath(IndexPath(section, item))->size(); };
        EXPECT_EQ(itemSize(0, 1), QSizeF(width, device.card));
        EXPECT_EQ(itemSize(1, 0), QSizeF(width, device.footer));
        // The global card is 430 tall on every device.
        EXPECT_EQ(itemSize(2, 0), QSizeF(width, 430));
        const auto headerHeight = [&](int section) {
            auto attributes = list.layoutAttributesForSupplementaryElementOfKind(CollectionElementKind::sectionHeader,
                                                                                 IndexPath(section, 0));
            // A section without header attributes counts as height 0, which is how section 1 is
            // expected to look.
            return attributes ? attributes->size().height() : 0.0;
        };
        EXPECT_DOUBLE_EQ(headerHeight(0), device.usersHeader);
        EXPECT_DOUBLE_EQ(headerHeight(1), 0);
        EXPECT_DOUBLE_EQ(headerHeight(2), device.otherHeader);

        saveSnapshot(QStringLiteral("settings-%1").arg(device.profile));
        ASSERT_TRUE(card(0));
        EXPECT_EQ(card(0)->reuseIdentifier(), device.cardId);
        auto header = list.supplementaryViewForElementKind(CollectionElementKind::sectionHeader, IndexPath(0, 0));
        ASSERT_TRUE(header);
        auto label = std::dynamic_pointer_cast<platform::ui::Label>(header->viewWithTag(Settings::headerLabelTag));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "BRUKERE");
        // Index 6 is the last letter of the seven-letter header, so the check shows the letter
        // spacing reaches the end of the text.
        EXPECT_EQ(label->attributedText().attributesAt(6).kern, 1.9);
        EXPECT_DOUBLE_EQ(label->frame().x(), 15);
        // The label sits 15 from the left and 11 above the header's bottom.
        EXPECT_DOUBLE_EQ(label->frame().bottom(), header->bounds().bottom() - 11);

        // The read faces: name, birthday (unset as "---"), age limit, and the spoken labels.
        EXPECT_EQ(card(0)->nameLabel()->text(), "Ada");
        EXPECT_EQ(card(0)->birthdayLabel()->text(), "5. mars");
        // Only the first card has a birthday. It gets a spoken value, and the unset card gets a
        // spoken label instead.
        EXPECT_EQ(card(0)->birthdayLabel()->accessibilityValue(), "5. mars");
        EXPECT_EQ(card(1)->birthdayLabel()->text(), "---");
        EXPECT_EQ(card(1)->birthdayLabel()->accessibilityLabel(), "Ingen bursdag satt.");
        EXPECT_EQ(card(1)->agelimitLabel()->text(), "Ingen begrensning");
        EXPECT_EQ(card(1)->editButton()->accessibilityLabel(), "Rediger profil 2");
        EXPECT_EQ(card(1)->profileImageView()->accessibilityLabel(), "Profilbilde til profil 2");
        // Phones run the card layer at double speed. This matches the flip durations of 0.5 s on
        // the tablet and 0.25 s on the phone.
        EXPECT_DOUBLE_EQ(card(0)->layer()->speed(), Device::current().isPad() ? 1 : 2);

        ASSERT_TRUE(footer());
        EXPECT_EQ(footer()->reuseIdentifier(), device.footerId);
        EXPECT_EQ(footer()->informationLabel()->text(), SettingsFooterCollectionViewCell::privacyText());
        auto global = globalCard();
        ASSERT_TRUE(global);
        EXPECT_EQ(global->reuseIdentifier(), device.globalId);
        const auto otherFrame = list.layoutAttributesForSupplementaryElementOfKind(CollectionElementKind::sectionHeader,
                                                                                   IndexPath(2, 0))->frame;
        // Scrolls the list so the last section's header is at the top and its view exists to be
        // read.
        list.setContentOffset(QPointF(0, otherFrame.top()));
        window->layoutIfNeeded();
        auto other = list.supplementaryViewForElementKind(CollectionElementKind::sectionHeader, IndexPath(2, 0));
        ASSERT_TRUE(other);
        EXPECT_EQ(std::dynamic_pointer_cast<platform::ui::Label>(other->viewWithTag(Settings::headerLabelTag))->text(),
                  "ANNET");
        // Scrolls back down to the global card for the second snapshot.
        globalCard();
        saveSnapshot(QStringLiteral("settings-%1-global").arg(device.profile));
        settings.reset();
        host.reset();
        window.reset();
    }
}

// Only one screen view is reported. The last accessibility post announces the screen change and
// names the exit button.
TEST_F(SettingsTest, AppearingReportsTheScreenAndMovesTheReaderToTheExit)
{
    addProfile(QStringLiteral("Ada"));
    // Cleared before show() so that only posts made by this appearance are counted.
    platform::ui::Accessibility::clearRecordedPosts();
    show();
    EXPECT_EQ(screenViews(), QStringList {"Settings"});
    const auto posts = platform::ui::Accessibility::recordedPosts();
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back().event, platform::ui::AccessibilityEvent::ScreenChanged);
    EXPECT_EQ(posts.back().text, Settings::exitButtonLabel());
}
