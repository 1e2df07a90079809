// What the check of a made cat's clips costs as it is installed or adopted:
// the built-in cat's pack, read as a made cat's through new movie readers
// (their start included), each clip the cat needs decoded whole and every
// other clip to its first frame. Wall time per check.

#include "cats/ClipCheck.h"
#include "cats/decoding/linux/DecoderProcesses.h"
#include "GuiBenchMain.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

void BM_ClipCheckBuiltInCat(benchmark::State& state)
{
    const CatClipLayers cat{QDir(QStringLiteral(NEMI_BUILT_IN_CLIPS "/..")).absolutePath(), std::nullopt, {}};
    for (auto _ : state) {
        DecoderProcesses readers(QStringLiteral(NEMI_DECODER_MODULE));
        // The regular size on a dense screen.
        const ClipsRead read = ClipCheck::read(readers.source(), cat, DecoderProcesses::patient.working, 264);
        if (!read || !read->isEmpty()) {
            state.SkipWithError("the built-in cat did not pass its check");
            return;
        }
        readers.close();
    }
}
BENCHMARK(BM_ClipCheckBuiltInCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    return nemi::bench::runBenchmarksIn<QCoreApplication>(argc, argv);
}
