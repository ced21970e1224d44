/*
 * Lists the store's products as clickable rows and lets one purchase run at a time. Showing the
 * window rebuilds the rows; a click is matched to its row, and the product id at the same index
 * goes to buy(), which marks it pending and hands it to the purchase object. The store's
 * completion event then has two separate listeners: the purchase object grants and saves, while
 * the window only clears its pending mark. Clearing that mark early therefore never loses a grant.
 */
#include "game/menus/StoreWindow.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/online/IStore.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/FontSlots.h"
#include "engine/ui/LabelButton.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/Profile.h"
#include "game/menus/MenuWindowFrame.h"
#include "game/menus/StorePurchases.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr float busyMessageSeconds = 2.0f;
constexpr int messageTag = -1;

// Grants a completed purchase's bundle and saves the profile at once, as every change of the
// player's currencies is saved: a purchase is kept even when the program ends before any
// later save.
void grantAndSave(const std::string& bundle)
{
    // The profile is written only when the grant reports success.
    if (grantCurrencyBundle(bundle))
        saveCurrentProfile();
}

} // namespace

StoreWindow::StoreWindow()
    : purchases(std::make_unique<StorePurchases>(grantAndSave))
{
    className = "StoreWindow";
    setName(windowName);
    IStore::instance().addEventListener(IStore::PRODUCT_PURCHASED, Functor(this, &StoreWindow::onPurchaseCompleted));
}

StoreWindow::~StoreWindow()
{
    // Removes only the window's own listener; the purchase object takes its own off in its
    // destructor.
    IStore::instance().removeListenersOf(this);
}

void StoreWindow::open(bool animated, int windowLevel)
{
    // A failed purchase sends no completion here, so without this reset the window would go on
    // refusing every product.
    pendingProduct.clear();
    Window::open(animated, windowLevel);
}

void StoreWindow::onShow()
{
    refreshProducts();
}

void StoreWindow::refreshProducts()
{
    // The old rows are destroyed before the list is cleared, since the weak pointers are the
    // window's only direct way to reach them.
    for (const WeakPointer<LabelButton>& row : rows)
        if (LabelButton* button = row.get(); button != nullptr)
            button->destroy(true);
    rows.clear();
    productIds.clear();
    IStore& store = IStore::instance();
    const std::string& prefix = store.productIdPrefix();
    for (const std::string& id : store.registeredProductIds())
        if (id.compare(0, prefix.size(), prefix) == 0)
            productIds.push_back(id);
    // The window holds the rows under its title, one below the other.
    const float rowsHeight = static_cast<float>(productIds.size()) * (rowHeight + rowGap);
    // The frame is sized to the product count: three products need 3 * (36 + 6) = 126 for the
    // rows, the gap below the last one included. It is applied before contentTop() is asked where
    // the rows begin.
    MenuWindowFrame::apply(*this, rowWidth + 2.0f * MenuWindowFrame::margin,
        rowsHeight + MenuWindowFrame::titleBand + 2.0f * MenuWindowFrame::margin, title);
    const std::string font = FontSlots::instance().getFontSlotName(0);
    // y runs upwards and a row stands on its lower edge, so the first row lies one row height
    // below the content top and each next one 42 lower.
    float y = MenuWindowFrame::contentTop(*this) - rowHeight;
    for (const std::string& id : productIds) {
        auto row = std::make_unique<LabelButton>();
        row->setChildColor(WindowChild::background, rowColor, rowWidth, rowHeight);
        row->setSize(rowWidth, rowHeight);
        row->setChildText(LabelButton::labelId, rowText(id), font, rowFontSize, -1);
        row->setPosition(MenuWindowFrame::margin, y, 0.0f);
        row->addEventListener(ButtonEventType::click, Functor(this, &StoreWindow::onRowClicked));
        y -= rowHeight + rowGap;
        // Rows and productIds grow in the same order and must stay parallel, because onRowClicked
        // uses a row's index to find its product.
        rows.emplace_back(row.get());
        addChild(row.release());
    }
}

std::string StoreWindow::rowText(const std::string& productId)
{
    const StoreProduct* product = IStore::instance().findProduct(productId);
    std::string price = unknownPrice;
    if (product != nullptr && product->fetched) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(product->price));
        price = text;
    }
    std::string gives;
    if (const GameCurrencyAmount* bundle = findCurrencyBundle(productId); bundle != nullptr)
        for (const auto& [currency, amount] : bundle->amounts)
            gives += (gives.empty() ? "" : ", ") + std::to_string(amount) + " " + currency;
    return gives + " - " + price;
}

LabelButton* StoreWindow::getRow(std::size_t index) const
{
    return index < rows.size() ? rows[index].get() : nullptr;
}

bool StoreWindow::buy(const std::string& productId)
{
    if (isPurchasing()) {
        appendLog("StoreWindow::buy - %s refused: %s is being bought", productId.c_str(), pendingProduct.c_str());
        // The message needs a layer to appear on; without one the refusal is only logged.
        if (CorvaneApplication::topLayer() != nullptr)
            CorvaneApplication::showStickyMessage(busyText, messageTag, busyMessageSeconds);
        return false;
    }
    if (std::find(productIds.begin(), productIds.end(), productId) == productIds.end()) {
        appendLog("StoreWindow::buy - the store lists no product %s", productId.c_str());
        return false;
    }
    // Set before the store is called, so that a completion arriving during the call still finds
    // its product pending and clears it.
    pendingProduct = productId;
    purchases->purchase(productId);
    return true;
}

void StoreWindow::onRowClicked(Event* event)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (event != nullptr && event->data == static_cast<void*>(rows[i].get()))
            buy(productIds[i]);
}

void StoreWindow::onPurchaseCompleted(Event* event)
{
    if (event == nullptr || !event->isDataEvent())
        return;
    const auto* data = static_cast<const DataEvent*>(event);
    const auto id = data->strings.find("productId");
    // A completion for another product leaves the pending one in place. Restored purchases are not
    // told apart here: one with the pending id frees the window although it grants nothing.
    if (id != data->strings.end() && id->second == pendingProduct)
        pendingProduct.clear();
}
