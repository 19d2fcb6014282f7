#pragma once

#include "Views/CommonViewController.h"
#include "helpers/Tools.h"
#include "platform/ui/collection/CollectionView.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform::ui {
class Button;
class FlowLayout;
}

// The colour and theme chooser over My page (its segue "SelectColor"): first a colour set
// (step 0), stored the moment it is tapped, then a theme drawn in that colour (step 1), stored
// when tapped, which also closes the chooser. Each change is announced with
// "themeChangedNotification" so every themed view follows.
class ColorAndThemeSelectorViewController : public CommonViewController,
                                            public platform::ui::CollectionViewDataSource {
public:
    using ColorSet = QVariantMap;

    ColorAndThemeSelectorViewController();
    ~ColorAndThemeSelectorViewController() override;

    // State, for tests that look at it.
    const QList<ColorSet>& colorsInfoArray() const { return colorsInfoArray_; }
    const QList<Tools::ThemeRow>& themeArray() const { return themeArray_; }
    const std::optional<QString>& selectedColorId() const { return selectedColorId_; }
    int step() const { return step_; }
    bool didSelectTheme() const { return didSelectTheme_; }
    // The white sheet over the dimmed page that holds the collection and the close control.
    const std::shared_ptr<platform::ui::View>& sheetView() const { return sheetView_; }
    const std::shared_ptr<platform::ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }

    // The close control and the end of a theme choice: closes without animation.
    void dismissController();

    // Collection view.
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;

    void viewDidAppear(bool animated) override;

    // The colour set's id in the palette (the last key holding it); empty when none does.
    QString colorIdForColorSet(const ColorSet& colorSet) const;
    // Item geometry of a step on this device: section insets, line spacing, item size.
    struct StepLayout {
        QMarginsF insets;
        double lineSpacing;
        QSizeF itemSize;
    };
    static StepLayout layoutForStep(int step, bool pad);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void applyInsetsForStep();
    void didTapColor(const std::shared_ptr<platform::ui::CollectionViewCell>& cell, int item);
    void didTapTheme(const std::shared_ptr<platform::ui::CollectionViewCell>& cell, int item);
    int currentColorIndex() const;
    int currentThemeIndex() const;

    QVariantMap colorsDictionary_;
    QList<ColorSet> colorsInfoArray_;
    QList<Tools::ThemeRow> themeArray_;
    std::optional<QString> selectedColorId_;
    int step_ = 0;
    bool didSelectTheme_ = false;
    bool colorTapRunning_ = false;

    std::shared_ptr<platform::ui::View> sheetView_;
    std::shared_ptr<platform::ui::CollectionView> collectionView_;
    std::shared_ptr<platform::ui::FlowLayout> layout_;
    std::shared_ptr<platform::ui::Button> closeButton_;
};
