// Particle update and vertex writing: 20 systems of 5000 particles per frame (100,000
// particles), simple particles with rates per thirtieth of a second and advanced particles
// with four keyframe entries each, all four streams written into CPU buffers as flat
// billboards. Baselines in the same run: a plain structure-of-arrays loop that does the same
// maths and writes the same bytes, and a memcpy of the vertex bytes (the floor).
//
// Target: each particle system benchmark within 2x of its structure-of-arrays baseline;
// the ratio to the memcpy floor is reported (no target).
#include "engine/core/Easing.h"
#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/effects/FixedPool.h"
#include "engine/effects/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Measures two ways of moving particles and writing their quads, plus a bare copy of the same
// number of bytes. `makeSystems` fills the particle systems once, and `benchmarkSystems` then
// updates and writes each of them in every timed iteration. The plain-array benchmarks do the
// arithmetic inline and hand every particle to `writeFlat`. Within a benchmark all systems write
// to the start of one `Buffers`, so each overwrites the vertices of the one before. Particle state
// carries over from one iteration to the next, and set-up stays outside the timed loops.
constexpr int systemCount = 20;
constexpr int particlesPerSystem = 5000;
constexpr int entriesPerParticle = 4;
// Four corners per particle give 20,000 vertices. At 12 + 8 + 4 + 4 = 28 bytes each, one system
// writes 560,000 bytes.
constexpr std::size_t verticesPerSystem = static_cast<std::size_t>(particlesPerSystem) * 4;

// Room for one system's vertices, not for all twenty. `streams` hands out raw pointers into the
// vectors, so they hold only while this object lives and its vectors keep their size.
struct Buffers {
    std::vector<float> positions = std::vector<float>(verticesPerSystem * 3);
    std::vector<float> texCoords = std::vector<float>(verticesPerSystem * 2);
    std::vector<std::uint8_t> colours = std::vector<std::uint8_t>(verticesPerSystem * 4);
    std::vector<std::int8_t> normals = std::vector<std::int8_t>(verticesPerSystem * 4);
    ParticleStreams streams() { return { positions.data(), texCoords.data(), colours.data(), normals.data() }; }
};

// No rotation or scale, only a shift of -50 along z. The translation sits in elements 12 to 14,
// which is where `writeFlat` reads it, so a particle at z 0 ends up at view z -50.
ParticleView identityView()
{
    ParticleView view;
    view.modelView = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -50, 1 };
    return view;
}

std::vector<std::unique_ptr<ParticleSystem>> makeSystems(bool advanced)
{
    fillEasingLookupTables();
    std::vector<std::unique_ptr<ParticleSystem>> systems;
    for (int s = 0; s < systemCount; ++s) {
        auto system = std::make_unique<ParticleSystem>();
        system->cullMode = 1;
        system->advancedMode = advanced;
        system->integrationMode = ParticleIntegration::perThirtieth;
        system->setBillboardMode(ParticleBillboard::flat);
        // Set only for the advanced systems, whose entries are the ones that loop.
        system->repeatAwareStepping = advanced;
        for (int i = 0; i < particlesPerSystem; ++i) {
            const auto f = static_cast<float>(i);
            if (advanced) {
                AdvancedParticle* p = system->newAdvancedParticle();
                p->width = p->height = 2.0f;
                const std::uint8_t fields[entriesPerParticle]
                    = { ParticleField::x, ParticleField::y, ParticleField::alpha, ParticleField::rotationZ };
                for (std::uint8_t field : fields) {
                    ParticleAnimation entry;
                    entry.start = 0.0f;
                    // Durations run from 1.0 for particle 0 to about 6.0 for particle 4999, so the
                    // loops drift apart and the particles do not all sit at the same point of the
                    // curve.
                    entry.duration = 1.0f + f * 0.001f;
                    entry.startValue = 0.0f;
                    entry.change = 10.0f;
                    entry.control = ParticleAnimation::makeControl(1, field, ParticleAnimation::repeatLoop);
                    addParticleAnimation(*p, entry);
                }
            } else {
                Particle* p = system->newParticle();
                p->width = p->height = 2.0f;
                p->rates[3] = 0.01f;
                // The rate grows with the index, so the particles spread out: particle 100 gets
                // 2.0 and particle 4999 gets about 100.
                p->rates[4] = 0.02f * f;
                p->rates[8] = 1.0f;
            }
        }
        systems.push_back(std::move(system));
    }
    return systems;
}

void benchmarkSystems(benchmark::State& state, bool advanced)
{
    auto systems = makeSystems(advanced);
    Buffers buffers;
    const ParticleView view = identityView();
    for (auto _ : state) {
        for (auto& system : systems) {
            // The update comes before the write so that the vertices hold this iteration's values.
            system->updateSystem();
            system->writeVertices(view, buffers.streams());
        }
        // The pointer is made to escape and memory is marked as read. Without this pair the
        // compiler could drop stores whose results are not used.
        benchmark::DoNotOptimize(buffers.positions.data());
        benchmark::ClobberMemory();
    }
    // 100,000 particles per iteration, counted the same way in every benchmark here so that their
    // items per second compare directly. The product starts from the 64-bit iteration count, so it
    // is not computed in int.
    state.SetItemsProcessed(state.iterations() * systemCount * particlesPerSystem);
    // Emptied after the timed loop, while the systems still exist; they are destroyed when the
    // function returns.
    for (auto& system : systems)
        system->clearParticles();
}

void BM_ParticleSystemsSimple(benchmark::State& state)
{
    benchmarkSystems(state, false);
}

void BM_ParticleSystemsAdvanced(benchmark::State& state)
{
    benchmarkSystems(state, true);
}

// The same work on plain arrays.
struct PlainSystem {
    // The stride depends on the benchmark: the simple one fills twelve floats per particle, the
    // advanced one only four.
    std::vector<float> values; // 12 per particle
    std::vector<float> rates; // 12 per particle
    std::vector<float> entryStart, entryDuration, entryChange; // 4 per particle
    std::vector<float> age;
};

// The pivot through the full model-view matrix, as the system's writer does it.
void writeFlat(const std::array<float, 16>& m, float x, float y, float z, float rz, float w, float h, float alpha,
    std::size_t i, Buffers& out)
{
    // Only the centre goes through the matrix. The corner offsets are added afterwards in view
    // space, which is what keeps the quad facing the viewer.
    const float vx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const float vy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float vz = x * m[2] + y * m[6] + z * m[10] + m[14];
    const SinCos r = fastSinCos(rz);
    const float l = -w * 0.5f, rr = w * 0.5f, t = h * 0.5f, b = -h * 0.5f;
    // Corner order is top left, bottom left, bottom right, top right. With w = h = 2 and no
    // rotation the offsets are (-1, 1), (-1, -1), (1, -1) and (1, 1).
    const float cx[4] = { l, l, rr, rr };
    const float cy[4] = { t, b, b, t };
    float* p = out.positions.data() + i * 12;
    for (int c = 0; c < 4; ++c) {
        p[c * 3] = vx + r.cos * cx[c] - r.sin * cy[c];
        p[c * 3 + 1] = vy + r.sin * cx[c] + r.cos * cy[c];
        p[c * 3 + 2] = vz;
    }
    // One pair per corner in the order of `cx` and `cy`, so the top corners get v = 1. The pairs
    // and the corners must be reordered together.
    const float uv[8] = { 0, 1, 0, 0, 1, 0, 1, 1 };
    std::memcpy(out.texCoords.data() + i * 8, uv, sizeof uv);
    const float a = alpha * 255.0f;
    // Integer division gives 65025 / 256 = 254, so an untinted white channel is written as 254,
    // not 255.
    const auto tinted = static_cast<std::uint8_t>((255 * 255) / 256);
    // Alpha is limited to 0..255 before the cast, because converting a float outside the range of
    // the byte is undefined. An alpha of 0.5 gives 127.5 and is stored as 127.
    const std::uint8_t colour[4]
        = { tinted, tinted, tinted, static_cast<std::uint8_t>(a > 255.0f ? 255 : (a > 0 ? a : 0)) };
    const std::int8_t normal[4] = { 0, 0, 127, 0 };
    for (int c = 0; c < 4; ++c) {
        // The offset is the vertex index times four bytes: corner 1 of particle 2 is vertex 9, at
        // byte 36.
        std::memcpy(out.colours.data() + (i * 4 + static_cast<std::size_t>(c)) * 4, colour, 4);
        std::memcpy(out.normals.data() + (i * 4 + static_cast<std::size_t>(c)) * 4, normal, 4);
    }
}

void BM_PlainArraysSimple(benchmark::State& state)
{
    std::vector<PlainSystem> systems(systemCount);
    for (PlainSystem& s : systems) {
        s.values.assign(static_cast<std::size_t>(particlesPerSystem) * 12, 1.0f);
        s.rates.assign(static_cast<std::size_t>(particlesPerSystem) * 12, 0.0f);
        s.age.assign(static_cast<std::size_t>(particlesPerSystem), 0.0f);
        for (int i = 0; i < particlesPerSystem; ++i) {
            s.rates[static_cast<std::size_t>(i) * 12 + 3] = 0.01f;
            s.rates[static_cast<std::size_t>(i) * 12 + 4] = 0.02f * static_cast<float>(i);
        }
    }
    Buffers buffers;
    // Read once before the loop, so the timed code multiplies by a constant. It turns rates per
    // thirtieth of a second into the change for one step.
    const float factor = stepScale30();
    const float step = frameTime();
    const std::array<float, 16> view = identityView().modelView;
    for (auto _ : state) {
        for (PlainSystem& s : systems) {
            for (std::size_t i = 0; i < static_cast<std::size_t>(particlesPerSystem); ++i) {
                float* v = &s.values[i * 12];
                const float* r = &s.rates[i * 12];
                // All twelve values are stepped, including those whose rate is zero, which leaves
                // the loop free of branches.
                for (int k = 0; k < 12; ++k)
                    v[k] += r[k] * factor;
                v[2] = v[2] < 0.0f ? 0.0f : (v[2] > 1.0f ? 1.0f : v[2]);
                s.age[i] += step;
                // Slots 0 and 1 are the size, 2 is the alpha just clamped, 3 to 5 the position and
                // 8 the rotation about z.
                writeFlat(view, v[3], v[4], v[5], v[8], v[0], v[1], v[2], i, buffers);
            }
        }
        benchmark::DoNotOptimize(buffers.positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * systemCount * particlesPerSystem);
}

void BM_PlainArraysAdvanced(benchmark::State& state)
{
    // Filled here as well because a benchmark filter can run this function without `makeSystems`
    // having run, and the loop below reads the table directly.
    fillEasingLookupTables();
    std::vector<PlainSystem> systems(systemCount);
    for (PlainSystem& s : systems) {
        s.age.assign(static_cast<std::size_t>(particlesPerSystem), 0.0f);
        s.values.assign(static_cast<std::size_t>(particlesPerSystem) * 4, 0.0f);
        // One duration per particle is enough, since its four entries share it.
        s.entryDuration.resize(static_cast<std::size_t>(particlesPerSystem));
        for (int i = 0; i < particlesPerSystem; ++i)
            s.entryDuration[static_cast<std::size_t>(i)] = 1.0f + static_cast<float>(i) * 0.001f;
    }
    Buffers buffers;
    const float step = frameTime();
    // Skips one whole table, so the loop reads the second one.
    const float* table = easingLookupTables.data() + easingLookupTableSize;
    const std::array<float, 16> view = identityView().modelView;
    for (auto _ : state) {
        for (PlainSystem& s : systems) {
            for (std::size_t i = 0; i < static_cast<std::size_t>(particlesPerSystem); ++i) {
                s.age[i] += step;
                const float ratio = s.age[i] / s.entryDuration[i];
                // Keeps the fractional part, which makes the animation loop: age 2.5 over duration
                // 1.0 gives 0.5. Truncation is enough because the age never goes below zero.
                const float progress = ratio - static_cast<float>(static_cast<int>(ratio));
                float* v = &s.values[i * 4];
                // Progress stays below 1, so the index stays below 4094; 0.5 reads entry 2047. The
                // factor 10 is the change given to each advanced entry.
                for (int k = 0; k < entriesPerParticle; ++k)
                    v[k] = table[static_cast<int>(progress * 4094.0f)] * 10.0f;
                // The four values follow the field order in `makeSystems`: x, y, alpha, z
                // rotation. Alpha is capped because its entry can climb past 1.
                writeFlat(view, v[0], v[1], 0.0f, v[3], 2.0f, 2.0f, v[2] > 1.0f ? 1.0f : v[2], i, buffers);
            }
        }
        benchmark::DoNotOptimize(buffers.positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * systemCount * particlesPerSystem);
}

// Twenty copies of 560,000 bytes, about 11.2 MB per iteration, with no arithmetic on the
// particles.
void BM_VertexBytesMemcpyFloor(benchmark::State& state)
{
    Buffers source;
    Buffers target;
    for (auto _ : state) {
        for (int s = 0; s < systemCount; ++s) {
            std::memcpy(target.positions.data(), source.positions.data(), source.positions.size() * sizeof(float));
            std::memcpy(target.texCoords.data(), source.texCoords.data(), source.texCoords.size() * sizeof(float));
            // Colours and normals have one-byte elements, so their element count is already the
            // byte count.
            std::memcpy(target.colours.data(), source.colours.data(), source.colours.size());
            std::memcpy(target.normals.data(), source.normals.data(), source.normals.size());
        }
        benchmark::DoNotOptimize(target.positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * systemCount * particlesPerSystem);
}

} // namespace

// Registration order is run order, so each system benchmark is reported next to its baseline.
BENCHMARK(BM_ParticleSystemsSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainArraysSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleSystemsAdvanced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainArraysAdvanced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexBytesMemcpyFloor)->Unit(benchmark::kMillisecond);
