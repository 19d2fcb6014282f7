// From the cached feed to the main screen's quilt laid out: the demo catalogue's feed as the
// catalogue cache holds it (JSON text) is parsed, made into programmes, arranged into tiles (live,
// birthday and add-profile tiles, plugs) and laid out by the quilt layout in a pad-sized
// collection view, whose visible tiles are made and filled. Pictures are asked of the image
// fetcher (its cache is empty here: the downloads start and are not waited for). The budget is
// 20 ms.

#include <benchmark/benchmark.h>

#include "browse/OceanQuilt.h"
#include "browse/OceanTileArrangement.h"
#include "catalogue/demo/DemoCatalogue.h"
#include "catalogue/demo/DemoJson.h"
#include "model/Program.h"
#include "network/JSONHelper.h"
#include "platform/core/Device.h"
#include "platform/ui/collection/CollectionView.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

using namespace platform::ui;

namespace {

using ProgramList = OceanTileArrangement::ProgramList;

QByteArray demoFeedText()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const catalogue::demo::DemoCatalogue catalogue(now);
    catalogue::demo::RenderContext context;
    context.nowMs = now;
    context.baseUrl = QStringLiteral("http://127.0.0.1:8480/");
    QJsonArray feed;
    for (const auto& item : catalogue.feed())
        feed.append(catalogue::demo::feedItemJson(catalogue, item, context));
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

// The main screen's answers to the collection view, as it passes them on to its quilt.
class Screen : public CollectionViewDataSource {
public:
    ProgramList programs;
    std::shared_ptr<OceanQuilt> quilt;

    int numberOfItemsInSection(CollectionView&, int) override { return int(programs.size()); }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override
    {
        return quilt->cellForItemAtIndexPath(view, path);
    }
};

void BM_CachedFeedToQuiltLaidOut(benchmark::State& state)
{
    platform::ScopedDevice device(platform::Device::pad());
    const QByteArray cached = demoFeedText();
    const JSONHelper json;
    int tiles = 0;
    for (auto _ : state) {
        auto screen = std::make_shared<Screen>();
        auto view = std::make_shared<CollectionView>(QRectF(0, 0, 1024, 768));
        OceanQuilt::Screen reads;
        reads.programs = [screen]() -> ProgramList& { return screen->programs; };
        reads.bufferPrograms = [] { return OceanQuilt::BufferList(); };
        reads.isBroadcasting = [] { return true; };
        reads.isOpeningSearch = [] { return false; };
        reads.isOnTop = [] { return true; };
        screen->quilt = std::make_shared<OceanQuilt>(view, false, reads);
        screen->quilt->setUpCollectionView();
        view->setDataSource(screen);

        const QJsonArray feed = QJsonDocument::fromJson(cached).array();
        OceanTileArrangement::Inputs inputs;
        for (const QJsonValue& entry : feed) {
            const auto program = std::dynamic_pointer_cast<Program>(json.fromJSON(entry, QStringLiteral("Program")));
            if (program && program->title() && !program->title()->isEmpty())
                inputs.programs.append(program);
        }
        inputs.isLiveTileLarge = true;
        inputs.isPad = true;
        inputs.shouldShowAddProfileTile = true;
        screen->programs = OceanTileArrangement::arrange(inputs);
        view->reloadData();
        view->layoutIfNeeded();
        tiles = int(view->visibleCells().size());
        benchmark::DoNotOptimize(tiles);
        view->setDataSource({});
        screen->quilt.reset();
    }
    state.counters["tiles_shown"] = tiles;
    state.counters["feed_bytes"] = double(cached.size());
}
BENCHMARK(BM_CachedFeedToQuiltLaidOut)->Unit(benchmark::kMillisecond);

} // namespace
