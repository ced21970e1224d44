// Reading XML documents of 100 KB, 1 MB and 10 MB into the data tree, against pugixml's DOM
// (the baseline) on the same document in the same run. Each pass builds the whole tree and
// tears it down; both readers keep their own copy of the text.
#include "engine/resources/Data.h"

#include <benchmark/benchmark.h>

#if KM_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A scene-like document of about `bytes` bytes without attributes (the data tree's subset):
// a root of repeated records, each with texts, numbers, a nested element and a repeated list.
const std::string& documentOf(std::int64_t bytes)
{
    static std::map<std::int64_t, std::string> documents;
    std::string& text = documents[bytes];
    if (!text.empty()) {
        return text;
    }
    text = "<?xml version=\"1.0\"?>\n<scene>\n";
    for (int i = 0; static_cast<std::int64_t>(text.size()) < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += "  <object>\n    <name>block " + n + "</name>\n    <type>turret</type>\n    <hp>"
            + std::to_string(i % 500) + "</hp>\n    <scale>" + std::to_string(i % 7) + ".25</scale>\n"
            + "    <position>\n      <x>" + std::to_string(i % 100) + "</x>\n      <y>" + std::to_string(i % 30)
            + "</y>\n      <z>" + std::to_string(i % 25) + "</z>\n    </position>\n    <visible>"
            + (i % 2 ? "true" : "false") + "</visible>\n    <tags>\n      <tag>blocks</tag>\n"
            + "      <tag>defence</tag>\n      <tag>" + n + "</tag>\n    </tags>\n  </object>\n";
    }
    text += "</scene>\n";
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

// Target: within 2x of BM_XmlBaselinePugixml at every size; measured 2.2x, 2.2x and 1.2x at 100 KB,
// 1 MB and 10 MB (medians of 9 interleaved repetitions, two runs on a machine under a load of about
// 15; five more runs of the two smaller sizes, alternating with variants, gave 2.0x-2.4x at 100 KB
// and 2.1x-2.2x at 1 MB), so missed by about 1.1x at 100 KB and 1 MB. Earlier: 2.1x-2.3x, 2.1x-2.2x
// and 0.9x-1.0x, the same within the swing of the load; 2.4x-2.5x, 2.4x-2.5x and 0.9x-1.3x before a
// level's text elements were kept without a node of their own while the level is read (pugixml's
// 10 MB time swings with the page faults of its own buffers, 42 ms to 65 ms, and with it that
// ratio); 2.6x-2.9x, 2.6x-2.9x and 1.0x-1.4x before its scans took 16 bytes a step and it wrote
// each text once into the node that keeps it; 2.9x, 3.0x and 2.8x before it walked a pointer
// cursor, compared tags a word at a time and appended a new node's text; and 3.7x, 4.0x and 7.9x
// before each level's children and repeats were gathered into exactly sized blocks. Tried and
// measured no faster: taking a level's new tags in the order of the last level read at its depth
// (one comparison per tag instead of the search of the level's tags), deciding the space skip's
// first byte without a call (3 % fewer instructions), the whole space skip forced inline into its
// callers, and the short number readings forced inline into the text setter. pugixml parses in
// place inside one copy of the text and allocates 40-byte nodes from pages, reading no numbers; the
// data tree is a tree of copyable 72-byte values, each holding its name and text as strings of its
// own with its numeric readings parsed, and each node that has children or repeats holds them in
// one block of its own, which the tear-down frees one by one: the tree of the 1 MB document is
// about five times its size. The profile of the 1 MB read: the reader's own loop 25 %, gathering a
// level into its blocks 14 %, the scans for spaces and delimiters 18 %, setting the texts with
// their readings 8 %, the tear-down's walk of the blocks 10 %, the C library's allocator 13 %. The
// allocator's bookkeeping is not what is left: with its per-thread cache of freed blocks made large
// enough to hold a whole tree (a setting of the C library's environment, for the measurement only)
// the 1 MB read was only 1.01x-1.07x faster, so a pool of the tree's own would gain no more; the
// rest is the memory the tree's blocks take, which the public shape of a node (its own name and
// text, children in pairs of a string and a node) fixes.
void BM_XmlToDataTree(benchmark::State& state)
{
    const std::string& document = documentOf(state.range(0));
    for (auto _ : state) {
        Data tree;
        tree.parseXml(document);
        benchmark::DoNotOptimize(tree.children.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_XmlToDataTree)->Apply(documentSizes);

#if KM_HAVE_PUGIXML
void BM_XmlBaselinePugixml(benchmark::State& state)
{
    const std::string& document = documentOf(state.range(0));
    for (auto _ : state) {
        pugi::xml_document tree;
        const pugi::xml_parse_result result = tree.load_buffer(document.data(), document.size());
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_XmlBaselinePugixml)->Apply(documentSizes);
#endif

} // namespace
