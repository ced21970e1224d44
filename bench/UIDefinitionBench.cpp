// Building a UI definition of 200 components (positions, sizes, colours, a transition, refs
// and alignment) against reading the same XML document into the data tree, in the same run.
#include "engine/core/AnimatorObject.h"
#include "engine/core/Object.h"
#include "engine/display/UIBounds.h"
#include "engine/resources/Data.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UIDefinition.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int componentCount = 200;

const std::string& definitionDocument()
{
    static const std::string document = [] {
        std::string text = "<ui><name>bench</name><self><type>base</type><w>480</w><h>320</h></self>";
        for (int i = 0; i < componentCount; ++i) {
            const std::string name = "item" + std::to_string(1000 + i);
            text += "<" + name + "><type>sprite</type><x>0." + std::to_string(i % 10) + "</x><y>"
                + std::to_string(i % 40) + "b</y><w>0.1</w><h>24</h><color>" + std::to_string(i % 256)
                + ",128,64</color><a>1{0.2,so,0.05{0</a>";
            if (i % 4 == 1)
                text += "<ref>item" + std::to_string(999 + i) + "</ref><ori>5</ori>";
            text += "</" + name + ">";
        }
        return text + "</ui>";
    }();
    return document;
}

// Target (reported, no bound): the build of the already-read tree, compared with reading it.
void BM_BuildComponentTree(benchmark::State& state)
{
    corvane::uiBounds().width = 480.0f;
    corvane::uiBounds().height = 320.0f;
    Data tree;
    tree.parseXml(definitionDocument());
    for (auto _ : state) {
        UIComponent* built = buildComponentTree(tree, nullptr, nullptr);
        benchmark::DoNotOptimize(built->getNumChildren());
        delete built;
        Object::runPendingDeletions();
        AnimatorObject::resetForTests();
    }
    state.SetItemsProcessed(state.iterations() * componentCount);
}
BENCHMARK(BM_BuildComponentTree)->Unit(benchmark::kMicrosecond);

// Baseline: reading the same document into the data tree.
void BM_BuildComponentTreeBaselineReadDocument(benchmark::State& state)
{
    for (auto _ : state) {
        Data tree;
        tree.parseXml(definitionDocument());
        benchmark::DoNotOptimize(tree.children.size());
    }
    state.SetItemsProcessed(state.iterations() * componentCount);
}
BENCHMARK(BM_BuildComponentTreeBaselineReadDocument)->Unit(benchmark::kMicrosecond);

} // namespace
