#pragma once

#include "catalogue/Route.h"

// The server library is built against Qt Core and Network; Qt's top include folder also reaches
// the Gui headers, so they are named with their module folder.
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>

namespace catalogue {

class CatalogueServer;

// The image-scaling service: GET "/images?glimmerId=<id>&width=<w>" answers a JPEG <w> pixels
// wide in 16:9, drawn from the id: a background in a colour of the id's own, a few shapes placed
// by the id, and the picture's title across it. The same id and width always give the same
// picture, and every picture is at least minimumPictureBytes long.
//   - glimmerId missing or empty, width missing, not a whole number, below 1 or above 4096: 400
//   - an id the title lookup calls unknown: 404
// The title is written only where the process can draw text (a Qt GUI application, with fonts);
// elsewhere the picture carries the colour and shapes alone.
class ImageRoutes : public Route {
public:
    // The title drawn on the picture of an id; a null QString marks the id as unknown.
    using TitleLookup = std::function<QString(const QString& imageId)>;

    static constexpr int maximumWidth = 4096;
    static constexpr int jpegQuality = 85;
    // The least an answer holds: the app takes anything shorter for an error page.
    static constexpr int minimumPictureBytes = 1024;

    // Without a lookup every id is known and drawn with the id as its title.
    explicit ImageRoutes(TitleLookup titleForId = {});

    std::optional<Answer> answer(const LoggedRequest& request) override;

    // The picture of `imageId` at `width` (height: width x 9 / 16, at least 1).
    static QImage picture(const QString& imageId, const QString& title, int width);
    static int heightForWidth(int width);
    // The id's colour: the same on every run and machine.
    static QColor colourForId(const QString& imageId);
    // Whether this process can draw text on pictures.
    static bool canDrawText();

private:
    TitleLookup titleForId_;
};

// Titles from the demo catalogue: the image id of a series (or its plug) gives the series' title,
// a programme's image id the programme's title; any other id (channel and schedule pictures)
// is drawn with the id itself, never unknown.
ImageRoutes::TitleLookup demoCatalogueTitles(const CatalogueServer& server);

// Adds the image service to `server`, with `titleForId` or, when none is given, the demo
// catalogue's titles.
void addImageRoutes(CatalogueServer& server, ImageRoutes::TitleLookup titleForId = {});

}  // namespace catalogue
