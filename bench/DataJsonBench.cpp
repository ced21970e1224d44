// Reading JSON documents of 100 KB, 1 MB and 10 MB into the data tree, against RapidJSON's
// DOM and nlohmann::json (the baselines) on the same document in the same run. Each pass
// builds the whole tree and tears it down; every reader copies the strings it keeps.
#include "engine/resources/Data.h"

#include <benchmark/benchmark.h>

#if KM_HAVE_RAPIDJSON
#include <rapidjson/document.h>
#endif

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Typical web-reply JSON of about `bytes` bytes: an array of records with strings, integers,
// decimals, booleans and nested arrays and objects.
const std::string& documentOf(std::int64_t bytes)
{
    static std::map<std::int64_t, std::string> documents;
    std::string& text = documents[bytes];
    if (!text.empty()) {
        return text;
    }
    text = "{\"status\": \"ok\", \"items\": [";
    for (int i = 0; static_cast<std::int64_t>(text.size()) < bytes; ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += "{\"id\": " + std::to_string(i) + ", \"name\": \"base number " + std::to_string(i)
            + "\", \"rating\": " + std::to_string(i % 5) + "." + std::to_string(i % 10)
            + ", \"owner\": {\"player\": \"commander" + std::to_string(i % 97)
            + "\", \"level\": " + std::to_string(i % 60) + "}, \"public\": " + (i % 2 ? "true" : "false")
            + ", \"tags\": [\"blocks\", \"turrets\", \"" + std::to_string(i * 7) + "\"], \"size\": ["
            + std::to_string(i % 32) + ", " + std::to_string(i % 16) + ", " + std::to_string(i % 8) + "]}";
    }
    text += "]}";
    return text;
}

void documentSizes(benchmark::internal::Benchmark* benchmark)
{
    // The best of the repetitions is the figure to compare on a loaded machine.
    benchmark->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
    benchmark->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    });
}

// Targets: within 2x of BM_JsonBaselineRapidJsonDom at every size; measured 1.6x, 1.6x-1.8x and
// 1.75x-2.1x at 100 KB, 1 MB and 10 MB (the best of 5 interleaved repetitions, over four runs on a
// machine under a load of 5-25; the medians 1.6x-1.7x, 1.7x-2.0x and 1.7x-2.7x, the 10 MB one
// swinging with the page faults of refilling the heap that each pass frees), so met at 100 KB and
// 1 MB, and at 10 MB in three runs of the four (2.3x, 2.2x and 2.55x before values were read
// straight into their slots, short decimals without the decimal reader and a new node's text
// appended): RapidJSON keeps a document's 16-byte values in one pooled block, while the data tree
// is a tree of copyable 72-byte values, each with its own key and text and all three numeric
// readings, whose children and items live in blocks of their own. Faster than
// BM_JsonBaselineNlohmann: met (0.23x-0.29x at best, 0.23x-0.37x in the medians).
void BM_JsonToDataTree(benchmark::State& state)
{
    const std::string& document = documentOf(state.range(0));
    for (auto _ : state) {
        Data tree = Data::fromJson(document);
        benchmark::DoNotOptimize(tree.children.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_JsonToDataTree)->Apply(documentSizes);

void BM_JsonBaselineNlohmann(benchmark::State& state)
{
    const std::string& document = documentOf(state.range(0));
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(document);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_JsonBaselineNlohmann)->Apply(documentSizes);

#if KM_HAVE_RAPIDJSON
void BM_JsonBaselineRapidJsonDom(benchmark::State& state)
{
    const std::string& document = documentOf(state.range(0));
    for (auto _ : state) {
        rapidjson::Document tree;
        tree.Parse(document.c_str(), document.size());
        benchmark::DoNotOptimize(tree.IsObject());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_JsonBaselineRapidJsonDom)->Apply(documentSizes);
#endif

} // namespace
