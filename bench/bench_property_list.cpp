// Parse and write times of property lists the size the app keeps on disk: an image-cache
// index of 500 ids (each a dictionary from width to file name), its recency list, and the
// preferences file.

#include <benchmark/benchmark.h>

#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QTemporaryDir>

using platform::PropertyList;

namespace {

QString imageId(int i)
{
    // Pads the number to 19 digits with zeros, so every id is 22 characters long whatever i is: 7
    // gives "img" followed by eighteen zeros and a 7.
    return QStringLiteral("img%1").arg(i, 19, 10, QLatin1Char('0'));
}

// Builds a map from each id to a map from width (as a string key) to file name, so 500 entries
// make 500 inner dictionaries of three strings each.
QVariant imageIndex(int entries)
{
    QVariantMap index;
    for (int i = 0; i < entries; ++i) {
        QVariantMap widths;
        // With these three widths, id 0 at 640 gets the file name of that id followed by
        // "@640.jpeg".
        for (int width : { 320, 640, 1024 })
            widths.insert(QString::number(width), QStringLiteral("%1@%2.jpeg").arg(imageId(i)).arg(width));
        index.insert(imageId(i), widths);
    }
    return index;
}

QVariant recencyList(int entries)
{
    QVariantList list;
    for (int i = 0; i < entries; ++i)
        list.append(QVariantMap { { QStringLiteral("glimmerId"), imageId(i) }, { QStringLiteral("width"), QStringLiteral("640") } });
    return list;
}

QVariant preferences()
{
    // Mixes integer, date, boolean and real values, so the round trip covers each of these kinds
    // in a small document.
    return QVariantMap { { QStringLiteral("defaultVideoQuality"), qlonglong(2) },
                         { QStringLiteral("kLastCloseDate"), QDateTime::fromSecsSinceEpoch(1768212000, Qt::UTC) },
                         { QStringLiteral("kNumberOfPhotoChanges"), qlonglong(0) },
                         { QStringLiteral("kNumberOfThemeChanges"), qlonglong(3) },
                         { QStringLiteral("turnOffSubtitles"), true },
                         { QStringLiteral("volume"), 0.75 } };
}

void BM_WriteImageIndex(benchmark::State& state)
{
    const QVariant value = imageIndex(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        auto document = PropertyList::serialize(value);
        // Sums the document size over all iterations, so SetBytesProcessed below reports write
        // throughput.
        bytes += document->size();
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteImageIndex)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ParseImageIndex(benchmark::State& state)
{
    // The document is serialised once, outside the timed loop, so only parsing is measured.
    const QByteArray document = *PropertyList::serialize(imageIndex(int(state.range(0))));
    for (auto _ : state) {
        auto value = PropertyList::parse(document);
        benchmark::DoNotOptimize(value);
    }
    // Bytes parsed are iterations times the document size, since each iteration parses the same
    // bytes.
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}
BENCHMARK(BM_ParseImageIndex)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ParseRecencyList(benchmark::State& state)
{
    const QByteArray document = *PropertyList::serialize(recencyList(int(state.range(0))));
    for (auto _ : state) {
        auto value = PropertyList::parse(document);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}
BENCHMARK(BM_ParseRecencyList)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_RoundTripPreferences(benchmark::State& state)
{
    const QVariant value = preferences();
    for (auto _ : state) {
        // Both serialising and parsing are inside the loop and timed together.
        auto value2 = PropertyList::parse(*PropertyList::serialize(value));
        benchmark::DoNotOptimize(value2);
    }
}
BENCHMARK(BM_RoundTripPreferences)->Unit(benchmark::kMicrosecond);

// The whole save path of the index: serialise and replace the file atomically.
void BM_WriteImageIndexFile(benchmark::State& state)
{
    // Every iteration rewrites the same path in a temporary folder that is removed when the
    // benchmark ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("imagecache.plist"));
    const QVariant value = imageIndex(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::writeFile(path, value));
}
BENCHMARK(BM_WriteImageIndexFile)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
