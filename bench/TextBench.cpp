// The string table's costs against plain baselines in the same run:
// - `localizedText` with two arguments against snprintf of the English format into a stack
//   buffer (target: within 2x);
// - a language change reading 25 string files of 1,100 rows against reading the same bytes
//   alone (the ratio is reported: parsing and applying the rows is the difference);
// - `maskFilteredWords` on 256 B and 64 KB texts against std::string_view::find of every stem
//   (target: within 1.5x).
#include "engine/core/StringUtils.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/CorvaneReadFileHandle.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/BuiltInStrings.h"
#include "engine/text/Text.h"
#include "engine/text/WordFilter.h"
#include "tests/engine/resources/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FRENCH = 4;

void startTable()
{
    Text::resetForTests();
    Text::hooks().isLanguageAvailable = [](int index) { return index == 0 || index == FRENCH; };
    Text::initialize(std::make_unique<Text>());
}

void BM_LocalizedTextTwoArguments(benchmark::State& state)
{
    startTable();
    for (auto _ : state) {
        std::string text = Text::localizedText(StringId::LABEL_LEVEL_OF_LEVEL_NUMBER, 3, 5);
        benchmark::DoNotOptimize(text.data());
    }
    Text::resetForTests();
}
BENCHMARK(BM_LocalizedTextTwoArguments);

void BM_LocalizedTextBaselineSnprintf(benchmark::State& state)
{
    for (auto _ : state) {
        char buffer[2048];
        const int length = std::snprintf(buffer, sizeof(buffer), "Level %d of %d", 3, 5);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_LocalizedTextBaselineSnprintf);

// 25 French string files of 1,100 rows each, every row a key of the built-in table.
struct StringFiles {
    StringFiles()
    {
        for (int version = 1; version <= 25; ++version) {
            std::string bytes = "key,english,text\n";
            const auto rows = BuiltInStrings::rows();
            for (std::size_t i = 0; i < 1100; ++i) {
                const BuiltInString& row = rows[i % rows.size()];
                bytes += Text::normalizeStringKey(row.key)
                    + ",x,Texte fran\xC3\xA7"
                      "ais "
                    + std::to_string(i) + "\n";
            }
            const std::string name = "corvane_strings_v" + std::to_string(version) + "_fr.csv";
            folder.write(name, bytes);
            names.push_back(name);
        }
        setBundlePath(folder.path());
    }
    ~StringFiles() { resetFileSystemForTests(); }
    TempFolder folder;
    std::vector<std::string> names;
};

void BM_LanguageChangeReadingTwentyFiveFiles(benchmark::State& state)
{
    StringFiles files;
    startTable();
    for (auto _ : state) {
        Text::setLanguageIndex(FRENCH);
        Text::setLanguageIndex(0);
    }
    Text::resetForTests();
}
BENCHMARK(BM_LanguageChangeReadingTwentyFiveFiles)->Unit(benchmark::kMillisecond);

void BM_LanguageChangeBaselineReadingTheBytes(benchmark::State& state)
{
    StringFiles files;
    for (auto _ : state) {
        for (const std::string& name : files.names) {
            std::unique_ptr<ICorvaneReadFileHandle> handle = openReadFileHandle(name, LocationBundle);
            std::string bytes(static_cast<std::size_t>(handle->size()), '\0');
            handle->read(bytes.data(), handle->size());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_LanguageChangeBaselineReadingTheBytes)->Unit(benchmark::kMillisecond);

std::string playerText(std::size_t length)
{
    std::string text;
    while (text.size() < length)
        text += "Commander Krellmark builds walls and turrets near the barracks. ";
    text.resize(length);
    return text;
}

void BM_MaskFilteredWords(benchmark::State& state)
{
    WordFilter::loadFilterWords();
    const std::string text = playerText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string masked = WordFilter::maskFilteredWords(text);
        benchmark::DoNotOptimize(masked.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MaskFilteredWords)->Arg(256)->Arg(64 << 10);

void BM_MaskFilteredWordsBaselineFind(benchmark::State& state)
{
    WordFilter::loadFilterWords();
    const std::string text = playerText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The same work: a lowered copy searched for each stem's first occurrence.
        const std::string lowered = utf8ToLower(text);
        std::string masked = text;
        for (const std::string& word : WordFilter::filterWords()) {
            const std::size_t at = std::string_view(lowered).find(word);
            if (at != std::string_view::npos)
                masked.replace(at, word.size(), word.size(), '*');
        }
        benchmark::DoNotOptimize(masked.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MaskFilteredWordsBaselineFind)->Arg(256)->Arg(64 << 10);

} // namespace
