// Parsing a 1 MB JSON document into the data tree, against nlohmann::json and RapidJSON's DOM
// (the baselines) on the same document in the same run.
#include "engine/resources/Data.h"

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

// About 1 MB of typical web-reply JSON: an array of records with strings, integers,
// decimals, booleans and nested arrays and objects.
const std::string& megabyteDocument()
{
    static const std::string document = [] {
        std::string text = "{\"status\": \"ok\", \"items\": [";
        for (int i = 0; text.size() < (1u << 20); ++i) {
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
    }();
    return document;
}

// Targets: no slower than BM_JsonBaselineNlohmann (measured about 0.6x) and within 8x of
// BM_JsonBaselineRapidJsonDom (about 6x).
void BM_JsonToDataTree(benchmark::State& state)
{
    const std::string& document = megabyteDocument();
    for (auto _ : state) {
        Data tree = Data::fromJson(document);
        benchmark::DoNotOptimize(tree.children.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_JsonToDataTree)->Unit(benchmark::kMillisecond);

void BM_JsonBaselineNlohmann(benchmark::State& state)
{
    const std::string& document = megabyteDocument();
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(document);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_JsonBaselineNlohmann)->Unit(benchmark::kMillisecond);

void BM_JsonBaselineRapidJsonDom(benchmark::State& state)
{
    const std::string& document = megabyteDocument();
    for (auto _ : state) {
        rapidjson::Document tree;
        tree.Parse(document.c_str(), document.size());
        benchmark::DoNotOptimize(tree.IsObject());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_JsonBaselineRapidJsonDom)->Unit(benchmark::kMillisecond);

} // namespace
