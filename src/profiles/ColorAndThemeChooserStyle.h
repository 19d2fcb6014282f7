#pragma once

#include <QColor>

// The colours of the colour and theme chooser's sheet, shared by the chooser and its cells.
namespace chooserstyle {

// The sheet the swatches and theme pictures lie on: white, so every colour set's main colour
// (a swatch) and secondary colour (a theme picture) stands out from it.
inline const QColor kSheetColor(Qt::white);

// The close disc and the ring round the current choice, dark enough to show on the sheet.
inline const QColor kAccentColor(14, 87, 100);

} // namespace chooserstyle
