#pragma once

// Shared pieces of the image-fetcher tests: pictures as the service would send them, and a cache
// laid out on disk as a previous run of the app would have left it.

#include "network/ImageCacheFileName.h"
#include "network/ImageCacheFiles.h"
#include "network/ImageFetcher.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <ostream>

inline void PrintTo(const ImageUse& use, std::ostream* out)
{
    *out << use.glimmerId.toStdString() << "@" << use.width;
}

namespace imagetest {

// A JPEG `width` pixels wide, in 16:9, with enough detail to be well over 1 KiB from 64 pixels up.
inline QByteArray jpeg(int width, const QColor& colour = QColor(40, 120, 200))
{
    const int height = std::max(1, width * 9 / 16);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    for (int x = 0; x < width; x += 7)
        painter.fillRect(x, 0, 3, height, QColor((x * 37) % 256, (x * 11) % 256, (x * 5) % 256));
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return data;
}

// A decodable JPEG padded with zeros after its end to exactly `bytes` bytes (decoders stop at the
// end marker).
inline QByteArray paddedJpeg(qsizetype bytes)
{
    QByteArray data = jpeg(8);
    EXPECT_LT(data.size(), bytes) << "the small JPEG is already too big to pad";
    data.append(QByteArray(bytes - data.size(), '\0'));
    return data;
}

inline QString folder()
{
    return platform::Files::applicationSupportPath();
}

inline QString pathOf(const QString& name)
{
    return folder() + QLatin1Char('/') + name;
}

inline bool pictureFileExists(const QString& id, int width)
{
    return QFile::exists(pathOf(ImageCacheFileName::fileNameFor(id, width)));
}

// Removes every picture and both index files from the cache folder.
inline void clearCacheFolder()
{
    ImageCacheFiles::deletePicturesExcept(folder(), {});
    for (const QString& name : { ImageCacheFiles::indexFileName, ImageCacheFiles::usageFileName }) {
        if (platform::Files::exists(pathOf(name)))
            platform::Files::removeFile(pathOf(name));
    }
}

struct SeededPicture {
    QString id;
    int width = 0;
    QByteArray data;  // the file's content
};

// Writes the pictures' files and both index files as the app writes them (recency in the order
// given, most recent first).
inline void seedCache(const QList<SeededPicture>& pictures)
{
    ImageIndex index;
    ImageUsageList usage;
    for (const SeededPicture& picture : pictures) {
        const QString name = ImageCacheFileName::fileNameFor(picture.id, picture.width);
        ASSERT_TRUE(platform::Files::writeFile(pathOf(name), picture.data));
        index[picture.id].insert(picture.width, name);
        usage.append({ picture.id, picture.width });
    }
    ASSERT_TRUE(platform::Files::writeFile(pathOf(ImageCacheFiles::indexFileName),
                                           *ImageCacheFiles::indexPropertyList(index)));
    ASSERT_TRUE(platform::Files::writeFile(pathOf(ImageCacheFiles::usageFileName),
                                           *ImageCacheFiles::usagePropertyList(usage)));
}

} // namespace imagetest
