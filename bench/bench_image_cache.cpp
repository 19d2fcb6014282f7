// A cache hit of the image client at the widths the screens ask for: from memory (a picture shown
// once: the index look-up and one stat of its file) and from disk (reading the file and decoding
// it). Tiles of the main screen and the search
// screen are a few hundred pixels wide; the programme page and the player ask for up to 1024.

#include <benchmark/benchmark.h>

#include "network/ImageCacheFileName.h"
#include "network/ImageCacheFiles.h"
#include "network/ImageFetcher.h"
#include "platform/core/Files.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>

using platform::Files;

namespace {

const int tileWidths[] = { 180, 240, 320, 480, 640, 1024 };
const QString pictureId = QStringLiteral("serie-bench-picture");

// A picture with the detail of a programme still (gradient, shapes, noise), so that the JPEG is
// about as large and as slow to decode as a real one.
QByteArray photoLikeJpeg(int width)
{
    const int height = width * 9 / 16;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(250, 180, 60));
    gradient.setColorAt(1, QColor(40, 90, 200));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(42);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 160, 230, 160));
        painter.setPen(Qt::NoPen);
        const int size = random.bounded(width / 20 + 1, width / 4 + 2);
        painter.drawEllipse(random.bounded(width), random.bounded(height), size, size);
    }
    painter.end();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = random.bounded(-12, 13);
            const QRgb pixel = line[x];
            line[x] = qRgb(qBound(0, qRed(pixel) + noise, 255), qBound(0, qGreen(pixel) + noise, 255),
                           qBound(0, qBlue(pixel) + noise, 255));
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return data;
}

// The cache as a run of the app leaves it: the picture at every tile width, plus 300 other ids
// so that the index has the size of a browsed catalogue.
ImageFetcher& seededFetcher()
{
    static std::unique_ptr<ImageFetcher> fetcher = [] {
        const QString folder = Files::applicationSupportPath();
        ImageIndex index;
        ImageUsageList usage;
        for (int width : tileWidths) {
            const QString name = ImageCacheFileName::fileNameFor(pictureId, width);
            Files::writeFile(folder + QLatin1Char('/') + name, photoLikeJpeg(width));
            index[pictureId].insert(width, name);
            usage.append({ pictureId, width });
        }
        for (int i = 0; i < 300; ++i) {
            const QString id = QStringLiteral("ep-%1").arg(i);
            index[id].insert(320, ImageCacheFileName::fileNameFor(id, 320));
            usage.append({ id, 320 });
        }
        Files::writeFile(folder + QLatin1Char('/') + ImageCacheFiles::indexFileName, *ImageCacheFiles::indexPropertyList(index));
        Files::writeFile(folder + QLatin1Char('/') + ImageCacheFiles::usageFileName, *ImageCacheFiles::usagePropertyList(usage));
        return std::make_unique<ImageFetcher>();
    }();
    return *fetcher;
}

QString labelOf(int width)
{
    return QStringLiteral("%1 bytes").arg(Files::fileSize(Files::applicationSupportPath() + QLatin1Char('/')
                                                          + ImageCacheFileName::fileNameFor(pictureId, width))
                                              .value_or(0));
}

// getCachedImage of a picture not in memory: what cells ask on the main thread while they are set
// up, the first time a picture is shown in a run.
void BM_CachedImageFromDisk(benchmark::State& state)
{
    ImageFetcher& fetcher = seededFetcher();
    const int width = int(state.range(0));
    for (auto _ : state) {
        fetcher.emptyMemoryCache();
        QImage image = fetcher.getCachedImage(pictureId, width);
        if (image.isNull()) {
            state.SkipWithError("no cached picture");
            break;
        }
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel(labelOf(width).toStdString());
}
BENCHMARK(BM_CachedImageFromDisk)->Arg(180)->Arg(240)->Arg(320)->Arg(480)->Arg(640)->Arg(1024)
    ->Unit(benchmark::kMicrosecond);

// getCachedImage of a picture already shown once: kept decoded in memory.
void BM_CachedImageMemoryHit(benchmark::State& state)
{
    ImageFetcher& fetcher = seededFetcher();
    const int width = int(state.range(0));
    if (fetcher.getCachedImage(pictureId, width).isNull()) {
        state.SkipWithError("no cached picture");
        return;
    }
    for (auto _ : state) {
        QImage image = fetcher.getCachedImage(pictureId, width);
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel(labelOf(width).toStdString());
}
BENCHMARK(BM_CachedImageMemoryHit)->Arg(480)->Arg(1024)->Unit(benchmark::kMicrosecond);

// fetchImageWithId on a hit: the same, plus the recency move under the lock.
void BM_FetchImageCacheHit(benchmark::State& state)
{
    ImageFetcher& fetcher = seededFetcher();
    const int width = int(state.range(0));
    int served = 0;
    for (auto _ : state)
        fetcher.fetchImageWithId(pictureId, width, [&served](const QImage& image) { served += !image.isNull(); });
    if (served != state.iterations())
        state.SkipWithError("a fetch was not served from the cache");
}
BENCHMARK(BM_FetchImageCacheHit)->Arg(320)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The width-fit test alone, over every width of an id.
void BM_WidthFit(benchmark::State& state)
{
    for (auto _ : state) {
        int fits = 0;
        for (int asked = 100; asked < 1100; ++asked)
            fits += ImageFetcher::imageWidth(asked + asked / 20, asked);
        benchmark::DoNotOptimize(fits);
    }
}
BENCHMARK(BM_WidthFit);

} // namespace
