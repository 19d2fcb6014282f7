#pragma once

#include "platform/ui/collection/IndexPath.h"

#include <QRectF>

#include <functional>

// What a profile card of the settings screen asks of the screen: whether it may start editing,
// the list's edit mode and layout, the photo screen, the delete confirmation and the drop-down
// tables that open under its fields. Rectangles are in the coordinates of the parent view of the
// card's collection view.
class SettingsCollectionViewCellDelegate {
public:
    virtual ~SettingsCollectionViewCellDelegate() = default;

    virtual void editCellAtIndexPath(const platform::ui::IndexPath& indexPath) = 0;
    virtual void editCellFinished() = 0;
    virtual void updateCollectionViewLayoutForEditMode(bool entering) = 0;
    virtual void changeProfileImageForCellAtIndexPath(const platform::ui::IndexPath& indexPath) = 0;
    // Asks, then deletes; `onSelectOption` runs first whichever way the question is answered.
    virtual void deleteProfileAtIndexPath(const platform::ui::IndexPath& indexPath,
                                          std::function<void()> onSelectOption) = 0;
    virtual void editBirthDayAtIndexPath(const platform::ui::IndexPath& indexPath, const QRectF& showBelowRect) = 0;
    virtual void editBirthMonthAtIndexPath(const platform::ui::IndexPath& indexPath, const QRectF& showBelowRect) = 0;
    virtual void editAgeLimitAtIndexPath(const platform::ui::IndexPath& indexPath, const QRectF& showBelowRect) = 0;
    virtual bool isCellAvailableForEditing() = 0;
    virtual void hideSelectorTablesIfVisible() = 0;
    // A save stored a new age limit that hides programmes (6 or 9): the screen explains it.
    virtual void showAgeLimitMessage(int value) = 0;
};
