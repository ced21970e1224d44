/*
 * Checks the generated particle sheets, gradient and sky images and effect documents against what
 * the engine needs from them. The picture tests read alpha or brightness at chosen pixels. The
 * document tests parse the generated XML and hand it to the engine's own emitter and effect
 * classes, first to see that it defines particles and then to play it to its end. Playing uses
 * state shared by the whole process, such as random generators and definition caches, so that test
 * resets it before and after.
 */
#include "tools/EffectAssetGenerator.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Easing.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/ParticleIndexBuffer.h"
#include "engine/resources/Data.h"
#include "tools/SoundGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// The stride is the picture's width in pixels, not bytes. Alpha is the last of a pixel's four
// bytes, hence the added 3.
int alphaAt(const std::vector<std::uint8_t>& pixels, int stride, int x, int y)
{
    return pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)) * 4
        + 3];
}

TEST(EffectAssetGenerator, SheetsHaveTheGridsTheEffectsDrawFrom)
{
    struct Row {
        const char* name;
        int cell;
        int rows;
    };
    const Row rows[] = { { "explosionParticles.pvr", 128, 4 }, { "singleParticles.pvr", 128, 4 },
        { "auraParticles.pvr", 128, 4 }, { "environmentParticles.pvr", 128, 4 }, { "shootingParticles.pvr", 64, 4 },
        { "sunParticles.pvr", 128, 2 }, { "lightningParticles.pvr", 32, 2 }, { "bloodParticles", 170, 3 },
        { "bloodParticlesPixelated.pvr", 170, 3 } };
    // Equal counts together with finding each name below mean that no sheet exists without a row
    // here: a new sheet needs a new row.
    ASSERT_EQ(EffectAssetGenerator::sheets().size(), std::size(rows));
    for (const Row& row : rows) {
        const ParticleSheet* found = nullptr;
        for (const ParticleSheet& sheet : EffectAssetGenerator::sheets())
            if (sheet.name == row.name)
                found = &sheet;
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(found->cellSize, row.cell) << row.name;
        EXPECT_EQ(found->rows, row.rows) << row.name;
        // The grid is square, so one number in the table serves for rows and columns.
        EXPECT_EQ(found->columns, row.rows) << row.name;
        const auto pixels = EffectAssetGenerator::sheetPixels(*found);
        // Four rows of 128 pixel cells give a side of 512 and 512 * 512 * 4 = 1048576 bytes.
        EXPECT_EQ(pixels.size(),
            static_cast<std::size_t>(row.cell * row.rows) * static_cast<std::size_t>(row.cell * row.rows) * 4);
    }
}

TEST(EffectAssetGenerator, AGlowIsOpaqueInItsMiddleAndClearAtItsCornerAndARingIsHollow)
{
    constexpr int size = 64;
    const auto glow = EffectAssetGenerator::cellPixels(0, size);
    EXPECT_GT(alphaAt(glow, size, size / 2, size / 2), 240);
    EXPECT_EQ(alphaAt(glow, size, 0, 0), 0);
    const auto ring = EffectAssetGenerator::cellPixels(2, size);
    EXPECT_LT(alphaAt(ring, size, size / 2, size / 2), 10);
    // Three quarters of the way out along x.
    EXPECT_GT(alphaAt(ring, size, size / 2 + size * 3 / 8, size / 2), 200);
}

TEST(EffectAssetGenerator, EveryCellOfASheetHasItsOwnShapeAndTheSameBytesEveryRun)
{
    std::set<std::vector<std::uint8_t>> seen;
    for (int role = 0; role < EffectAssetGenerator::cellRoles; ++role) {
        const auto cell = EffectAssetGenerator::cellPixels(role, 32);
        EXPECT_EQ(cell, EffectAssetGenerator::cellPixels(role, 32)) << role;
        int covered = 0;
        // Starts at the first alpha byte and steps a whole pixel at a time, so colour in fully
        // clear pixels does not count as something drawn.
        for (std::size_t i = 3; i < cell.size(); i += 4)
            covered += cell[i] > 0 ? 1 : 0;
        EXPECT_GT(covered, 0) << "role " << role << " draws something";
        seen.insert(cell);
    }
    // Equal cells merge in the set, so a smaller size means that two roles draw the same picture.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(EffectAssetGenerator::cellRoles));
}

TEST(EffectAssetGenerator, TheShockWaveBandIsBrightAlongItsMiddleAndFadesToItsEdges)
{
    // The band is looked for on the first sheet; the name check stops the test if the order
    // changes, before its coordinates are applied to another sheet.
    const ParticleSheet& sheet = EffectAssetGenerator::sheets().front();
    ASSERT_EQ(sheet.name, "explosionParticles.pvr");
    const auto pixels = EffectAssetGenerator::sheetPixels(sheet);
    // The band's place is given in pixels of the whole sheet, so the stride is the sheet's width
    // and not that of a cell.
    const int stride = sheet.cellSize * sheet.columns;
    const int x = EffectAssetGenerator::bandX + EffectAssetGenerator::bandWidth / 2;
    const int middle = EffectAssetGenerator::bandY + EffectAssetGenerator::bandHeight / 2;
    EXPECT_GT(alphaAt(pixels, stride, x, middle), 240);
    EXPECT_LT(alphaAt(pixels, stride, x, EffectAssetGenerator::bandY), 10);
    // The last row of the band is its top plus its height less 1; without the 1 the check would
    // read the row below it.
    EXPECT_LT(alphaAt(pixels, stride, x, EffectAssetGenerator::bandY + EffectAssetGenerator::bandHeight - 1), 10);
}

TEST(EffectAssetGenerator, TheVerticalGradientIsClearAtItsTopAndOpaqueAtItsBottomInEveryColumn)
{
    const auto& images = EffectAssetGenerator::images();
    ASSERT_NE(std::find(images.begin(), images.end(), "gradient_vertical.png"), images.end());
    const std::vector<std::uint8_t> pixels = EffectAssetGenerator::imagePixels("gradient_vertical.png");
    const int side = EffectAssetGenerator::imageSize;
    // The two outer columns and the middle one stand for the rest. Down each of them alpha may
    // stay level but must not fall.
    for (const int x : { 0, side / 2, side - 1 }) {
        EXPECT_EQ(alphaAt(pixels, side, x, 0), 0);
        EXPECT_EQ(alphaAt(pixels, side, x, side - 1), 255);
        for (int y = 1; y < side; ++y)
            ASSERT_GE(alphaAt(pixels, side, x, y), alphaAt(pixels, side, x, y - 1)) << x << " " << y;
    }
}

TEST(EffectAssetGenerator, PvrNamesAreServedByPngFiles)
{
    struct Row {
        const char* name;
        const char* file;
    };
    // The three cases are an ending that is replaced, one that is kept and a name without an
    // ending, which gets one added.
    for (Row row : { Row { "sunHalo.pvr", "sunHalo.png" }, Row { "gradient_radial.png", "gradient_radial.png" },
             Row { "bloodParticles", "bloodParticles.png" } })
        EXPECT_EQ(EffectAssetGenerator::fileNameFor(row.name), row.file);
}

TEST(EffectAssetGenerator, DocumentsDefineEmittersAndALightAndTheirSoundsAreGenerated)
{
    // The list is read from the source tree, so a sound used by an effect has to be added there
    // too or the lookup below fails.
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/tools/sound_names.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> names = SoundGenerator::readNameList(text.str());
    const std::set<std::string> sounds(names.begin(), names.end());
    int lights = 0;
    int emitters = 0;
    for (const EffectDocument& document : EffectAssetGenerator::documents()) {
        Data node;
        node.parseXml(document.text);
        Data* objects = node.findChild("objects");
        ASSERT_NE(objects, nullptr) << document.fileName;
        for (std::int32_t i = 0; i < objects->itemCount(); ++i) {
            Data& item = objects->item(i);
            const std::string* type = item.findChildText("type");
            ASSERT_NE(type, nullptr);
            if (*type == "light") {
                ++lights;
                continue;
            }
            // An item with a positive hide_emit is passed over: it is neither tested as an emitter
            // nor counted.
            if (const Data* hide = item.findChild("hide_emit"); hide != nullptr && hide->intValue > 0)
                continue;
            ParticleEmitter emitter;
            emitter.applyData(&item);
            // This has to stop the test when the list is empty, because the next line reads its
            // first entry.
            ASSERT_FALSE(emitter.typeDefinitions().empty()) << document.fileName;
            EXPECT_TRUE(emitter.typeDefinitions()[0].defined) << document.fileName;
            ++emitters;
        }
        for (std::size_t at = document.text.find("<.sound_"); at != std::string::npos;
             at = document.text.find("<.sound_", at + 1)) {
            // Steps past the end of the opening tag, then takes the text up to the next bracket: a
            // tag starting with <.sound_ and followed by boom</ gives boom. The search goes on one
            // character after the last find, so several sounds in a document are all checked.
            const std::size_t open = document.text.find('>', at) + 1;
            const std::string sound = document.text.substr(open, document.text.find('<', open) - open);
            EXPECT_EQ(sounds.count(sound), 1u) << sound << " is among the generated sounds";
        }
    }
    // The lower limits hold for the documents together, so a single one may do without a light.
    EXPECT_GE(emitters, 3);
    EXPECT_GE(lights, 1);
}

TEST(EffectAssetGenerator, EveryDocumentPlaysItsParticlesAndEndsWithoutTouchingTheSynchronisedGenerator)
{
    // Other tests in this process may have left a frame rate, cached definitions or live objects
    // behind. The fixed seed makes the cosmetic randomness, and with it the particle counts, the
    // same from run to run.
    resetFrameRateForTests();
    resetParticleIndexBufferForTests();
    ParticleEmitter::clearDefinitionCache();
    AnimatorObject::resetForTests();
    Effect::resetForTests();
    fillEasingLookupTables();
    cosmeticRandomGenerator().seed(5);
    // The count is compared again after the last document: if it has moved, an effect has drawn
    // from the synchronised generator instead of the cosmetic one.
    const std::int32_t synced = syncedRandomCount();
    for (const EffectDocument& document : EffectAssetGenerator::documents()) {
        Data node;
        node.parseXml(document.text);
        Effect effect;
        // The effect is a local variable that is still asked for its state after it ends, so its
        // removal on finishing is switched off.
        effect.removeWhenFinished = false;
        effect.applyData(&node);
        effect.play(0.0f);
        int most = 0;
        int frame = 0;
        // Ten seconds at 30 frames a second at most.
        for (; frame < 300 && !effect.isFinished(); ++frame) {
            ParticleSystem::updateAll();
            int live = 0;
            for (Effect* object : effect.liveObjects())
                live += object->getParticleCount();
            // The highest count over the run is kept, since few or no particles may be left by the
            // time the effect ends.
            most = std::max(most, live);
        }
        EXPECT_GT(most, 10) << document.fileName;
        EXPECT_TRUE(effect.isFinished()) << document.fileName << " ends within " << frame << " frames";
    }
    EXPECT_EQ(syncedRandomCount(), synced);
    // Deletions still waiting are carried out before the shared state is reset.
    Object::runPendingDeletions();
    Effect::resetForTests();
    AnimatorObject::resetForTests();
    ParticleEmitter::clearDefinitionCache();
}

} // namespace

TEST(EffectAssetGenerator, TheSkyFacesAreOpaqueNightWithStarsAndDarkerAboveAndBelow)
{
    const auto& images = EffectAssetGenerator::images();
    const int side = EffectAssetGenerator::imageSize;
    // The mean brightness of the sky pixels (stars left out) and the share of stars.
    auto survey = [side](const std::vector<std::uint8_t>& pixels, double& skyMean, int& stars) {
        double sum = 0.0;
        int sky = 0;
        stars = 0;
        for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
            EXPECT_EQ(pixels[at + 3], 255) << "the sky hides what lies behind it";
            const int brightness = pixels[at] + pixels[at + 1] + pixels[at + 2];
            if (brightness > 300) {
                ++stars;
            } else {
                sum += brightness;
                ++sky;
            }
        }
        skyMean = sky > 0 ? sum / sky : 0.0;
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(side) * side * 4);
    };
    double sideMean = 0.0;
    double topMean = 0.0;
    double bottomMean = 0.0;
    int sideStars = 0;
    int topStars = 0;
    int bottomStars = 0;
    for (const char* name : { "sky_stars_tiled.pvr", "sky_stars_tiled_top.pvr", "sky_stars_tiled_bottom.pvr" }) {
        EXPECT_NE(std::find(images.begin(), images.end(), name), images.end()) << name;
        // The general lookup by name must give the same bytes as the sky painter called directly.
        EXPECT_EQ(EffectAssetGenerator::imagePixels(name), EffectAssetGenerator::skyPixels(name)) << name;
    }
    survey(EffectAssetGenerator::skyPixels("sky_stars_tiled.pvr"), sideMean, sideStars);
    survey(EffectAssetGenerator::skyPixels("sky_stars_tiled_top.pvr"), topMean, topStars);
    survey(EffectAssetGenerator::skyPixels("sky_stars_tiled_bottom.pvr"), bottomMean, bottomStars);
    const int pixelCount = side * side;
    for (const int stars : { sideStars, topStars, bottomStars }) {
        // Stars must cover between half a percent and five percent of a face: for a side of 256,
        // more than 327 and fewer than 3276 pixels.
        EXPECT_GT(stars, pixelCount / 200);
        EXPECT_LT(stars, pixelCount / 20);
    }
    EXPECT_GT(sideMean, 0.0);
    EXPECT_LT(sideMean, 150.0) << "a night sky";
    EXPECT_LT(topMean, sideMean);
    // With the line before, this fixes the order: the sides are brightest, then the top, then the
    // bottom.
    EXPECT_LT(bottomMean, topMean);
    EXPECT_NE(EffectAssetGenerator::skyPixels("sky_stars_tiled.pvr"),
        EffectAssetGenerator::skyPixels("sky_stars_tiled_top.pvr"));
}
