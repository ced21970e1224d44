// The start-up registrations of Application: font slots, text styles, atlas regions,
// currencies, key caps and the hot-key hint template.
#include "game/Application.h"

#include "engine/graphics/TextureRegistry.h"
#include "engine/platform/Device.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBox.h"
#include "game/StartupAtlases.h"
#include "game/data/GameCurrency.h"

#include <array>
#include <string>

namespace {

// The same four fonts in every language, in the Asian languages and in Russian; slot 3 falls
// back to slot 2's.
constexpr std::array<const char*, FontSlots::slotCount> slotFonts { "CharriotDeluxe.ttf", "CharriotDeluxe.ttf",
    "Minercraftory.ttf", "" };

struct StyleRow {
    const char* name;
    int fontSlot;
    std::int32_t size;
    std::int32_t color;
    float lineSpacing;
    std::int32_t alignment;
    bool shadowOn;
    float shadowAlpha;
};

constexpr std::uint32_t styleShadowColor = 0x000000;
constexpr float styleShadowOffset = -1.0f;
constexpr float styleLetterSpacing = 0.0f;

constexpr std::array<StyleRow, 15> styles { {
    { "header", 2, 6, 0xffffff, 6.0f, TextAlign::left, true, 0.6f },
    { "subheader", 2, 5, 0xffffff, 6.0f, TextAlign::left, true, 0.6f },
    { "buttonText", 2, 5, 0xffffff, 6.0f, TextAlign::centre, true, 0.6f },
    { "smallHeader", 2, 4, 0xffffff, 6.0f, TextAlign::left, true, 0.6f },
    { "smallTextNoShadow", 0, 5, 0xdddddd, 3.0f, TextAlign::left, false, 0.6f },
    { "tinyTextNoShadow", 0, 4, 0xdddddd, 4.0f, TextAlign::left, false, 0.6f },
    { "smallText", 0, 5, 0xdddddd, 3.0f, TextAlign::left, true, 0.6f },
    { "tinyText", 0, 4, 0xdddddd, 4.0f, TextAlign::left, true, 0.6f },
    { "smallButtonText", 0, 5, 0xffffff, -3.0f, TextAlign::centre, true, 0.7f },
    { "tinyButtonText", 0, 5, 0xffffff, -3.0f, TextAlign::centre, true, 0.7f },
    { "microButtonText", 0, 4, 0xffffff, -3.0f, TextAlign::centre, true, 0.7f },
    { "microButtonTextGray", 0, 4, 0x999999, -3.0f, TextAlign::centre, true, 0.7f },
    { "microButtonTextOrange", 0, 4, 0xffcc33, -3.0f, TextAlign::centre, true, 0.7f },
    { "endStatLabelStyle", 0, 5, 0xffffff, 0.0f, TextAlign::left, false, 0.7f },
    { "endStatValueStyle", 0, 5, 0xffffff, 0.0f, TextAlign::right, false, 0.7f },
} };

// Pointer devices only: the style of the hot-key hints.
constexpr StyleRow hotKeyStyle { "hotKeys", 0, 10, 0xffcc33, 0.0f, TextAlign::centre, true, 1.0f };

// Shared-atlas regions drawn as two frames (normal and pressed): side by side, or one above
// the other; and regions inset against their neighbours' edges.
constexpr std::array<const char*, 6> framesAcross { "ui_button", "ui_button_long", "ui_controls_button",
    "ui_pause_tab_button", "ui_pause_top_tab_button", "menu_button" };
constexpr std::array<const char*, 1> framesDown { "ui_drop_down_button" };
constexpr std::array<const char*, 3> insetAllSides { "menu_block1", "menu_block2", "menu_block3" };
constexpr int allSidesInset = 1;
constexpr const char* insetAcross = "ui_range_line_gradient";
constexpr int acrossInset = 2;

// Pointer devices only: key caps drawn without a texture (an empty atlas name), all at (0, 0).
struct KeyCapRow {
    const char* name;
    float width;
    float height;
};
constexpr std::array<KeyCapRow, 6> keyCaps { {
    { "key_dark", 30.0f, 30.0f },
    { "key_light", 30.0f, 30.0f },
    { "key_med_dark", 50.0f, 30.0f },
    { "key_med_light", 50.0f, 30.0f },
    { "key_long_dark", 100.0f, 30.0f },
    { "key_long_light", 100.0f, 30.0f },
} };

// The hot-key hint template.
constexpr std::int32_t hintBackgroundColor = 0x333333;
constexpr std::int32_t hintBorderColor = 0x555555;
constexpr float hintBorderAlpha = 1.0f;
constexpr float hintScale = 0.4f;
constexpr std::array<float, 4> hintMargins { -1.0f, 4.0f, 1.0f, 7.0f };

// The currencies: start amount 0, no maximum.
constexpr std::int32_t currencyStartAmount = 0;
constexpr std::int32_t noCurrencyMaximum = -1;

void registerStyle(const StyleRow& row)
{
    TextStyleRegistry::instance().registerTextStyle(row.name, FontSlots::instance().getFontSlotName(row.fontSlot),
        row.size, row.color, row.alignment, row.shadowOn, styleShadowColor, row.lineSpacing, styleLetterSpacing,
        row.shadowAlpha, styleShadowOffset, styleShadowOffset);
}

void halveAcross(TextureRegion& region)
{
    region.width /= 2.0f;
    region.frameCount = 2;
    region.frameColumns = 2;
}

void halveDown(TextureRegion& region)
{
    region.height /= 2.0f;
    region.frameCount = 2;
    region.frameRows = 2;
}

} // namespace

void Application::registerFontSlots()
{
    FontSlots& slots = FontSlots::instance();
    slots.setFontSlots(slotFonts[0], slotFonts[1], slotFonts[2], slotFonts[3]);
    slots.setCjkFontSlots(slotFonts[0], slotFonts[1], slotFonts[2], slotFonts[3]);
    slots.setRussianFontSlots(slotFonts[0], slotFonts[1], slotFonts[2], slotFonts[3]);
}

void Application::registerTextStyles(int deviceType)
{
    for (const StyleRow& row : styles)
        registerStyle(row);
    if (deviceType == Device::DEVICE_TYPE_POINTER)
        registerStyle(hotKeyStyle);
}

void Application::registerTextureRegions()
{
    using namespace StartupAtlases;
    for (const MenusRegion& row : menusRegions)
        registerTextureRegion(row.name, menusFile, static_cast<float>(row.width), static_cast<float>(row.height),
            static_cast<float>(row.x), static_cast<float>(row.y), 1.0f);
    for (const SharedRegion& row : sharedRegions)
        registerTextureRegion(row.name, sharedFile, static_cast<float>(row.width), static_cast<float>(row.height),
            static_cast<float>(row.x), static_cast<float>(row.y), 1.0f);
    for (const char* name : framesAcross)
        if (TextureRegion* region = findTextureRegion(name); region != nullptr)
            halveAcross(*region);
    for (const char* name : framesDown)
        if (TextureRegion* region = findTextureRegion(name); region != nullptr)
            halveDown(*region);
    for (const char* name : insetAllSides) {
        if (TextureRegion* region = findTextureRegion(name); region != nullptr) {
            region->x += allSidesInset;
            region->y += allSidesInset;
            region->width -= 2.0f * allSidesInset;
            region->height -= 2.0f * allSidesInset;
        }
    }
    if (TextureRegion* region = findTextureRegion(insetAcross); region != nullptr) {
        region->x += acrossInset;
        region->width -= 2.0f * acrossInset;
    }
    for (int i = 0; i < blockFaceCount; ++i) {
        const float x = static_cast<float>((i % blockFaceColumns) * blockFaceSize);
        const float y = static_cast<float>((i / blockFaceColumns) * blockFaceSize);
        registerTextureRegion(std::string(blockFacePrefix) + std::to_string(i), blockTexturesFile,
            static_cast<float>(blockFaceSize), static_cast<float>(blockFaceSize), x, y, 1.0f);
    }
}

void Application::registerCurrencies()
{
    GameCurrency* minerals
        = registerCurrency("minerals", "Minerals", "In-game currency", "", currencyStartAmount, noCurrencyMaximum);
    minerals->category = CURRENCY_CATEGORY_MATCH;
    minerals->prefix = "m: ";
    GameCurrency* rare = registerCurrency("rare_minerals", "Rare Minerals", "Global currency",
        "ui_icon_resource_rare_blue", currencyStartAmount, noCurrencyMaximum);
    rare->category = CURRENCY_CATEGORY_GLOBAL;
}

void Application::registerKeyCapRegions()
{
    for (const KeyCapRow& row : keyCaps)
        registerTextureRegion(row.name, "", row.width, row.height, 0.0f, 0.0f, 1.0f);
}

void Application::makeHotKeyHintTemplate()
{
    auto hint = std::make_unique<LabelBox>();
    hint->setSolidColor(true);
    hint->setColor(hintBackgroundColor, -1.0f);
    hint->setBorderEnabled(true);
    hint->setBorderColor(hintBorderColor, hintBorderAlpha);
    hint->setScale(hintScale, hintScale, hintScale);
    if (TextField* label = hint->label(); label != nullptr)
        label->setStyle(hotKeyStyle.name);
    hint->setPadding(hintMargins[0], hintMargins[1], hintMargins[2], hintMargins[3]);
    // Kept process-wide until the application starts tearing down, which destroys it.
    Button::keyHintTemplate() = hint.release();
}
