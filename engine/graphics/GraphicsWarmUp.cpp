// The graphics front object's shader warm-up list and its debug listing.
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"

#include <algorithm>
#include <cstdio>

// Entries are appended without a search, so a shader added twice is warmed up twice.
void IGraphics::addWarmUpShader(const std::string& name, const std::array<std::uint8_t, 16>& key)
{
    warmUpList.push_back({ name, key });
}

void IGraphics::warmUpShaders()
{
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->warmUpShaders(warmUpList);
}

void IGraphics::warmUpShader(const WarmUpEntry& entry)
{
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->warmUpShader(entry.name, entry.key);
}

// Spreads the list over several calls by stepping through it. Batch n takes entry n and then each
// warmUpBatchCount-th entry after it, so the batches from 0 to warmUpBatchCount - 1 together cover
// each entry once. A number out of range runs the nearest valid batch.
void IGraphics::warmUpShaderBatch(int batch)
{
    const int n = std::clamp(batch, 0, warmUpBatchCount - 1);
    // Copied: a warm-up may add entries to the list.
    const std::vector<WarmUpEntry> entries = warmUpList;
    for (std::size_t i = static_cast<std::size_t>(n); i < entries.size(); i += warmUpBatchCount)
        warmUpShader(entries[i]);
}

std::string IGraphics::debugInfoBanner()
{
    const std::string dashes(57, '-');
    return "\n\n" + dashes + "\nGraphics\n" + dashes + "\n\tOpenGL version: 2\n\n"
        + "\tshaders to warmup (copy/paste the following during load):\n";
}

void IGraphics::printDebugInfo()
{
    const std::string banner = debugInfoBanner();
    std::fwrite(banner.data(), 1, banner.size(), stdout);
    // Flushed so that the banner is out before the list, whichever way that is printed.
    std::fflush(stdout);
    printShaderWarmUpList();
}
