#include "helpers/Tools.h"

QSizeF Tools::screenSizeOrientationIndependent()
{
    // Longer side first whatever the profile reports, so layouts never see a portrait size.
    const QSizeF size = CommonTools::screenSizeOrientationIndependent();
    return size.width() >= size.height() ? size : size.transposed();
}
