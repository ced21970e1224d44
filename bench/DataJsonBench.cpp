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

// Targets: within 2x of BM_JsonBaselineRapidJsonDom at every size; measured 2.1x, 2.5x and 2.3x at
// 100 KB, 1 MB and 10 MB (medians of 9 interleaved repetitions on a machine under a load of 10-20;
// 2.1x-2.6x over three such runs), so missed by up to 1.25x (2.4x, 2.6x and 3.7x before each
// object's members and each array's elements were gathered into exactly sized blocks): RapidJSON
// keeps a document's 16-byte values in one pooled block, while the data tree is a tree of copyable
// 72-byte values, each with its own key and text and all three numeric readings, whose children and
// items live in blocks of their own. Faster than BM_JsonBaselineNlohmann: met (0.26x-0.35x).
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
