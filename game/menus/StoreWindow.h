// StoreWindow: the main menu's store - the store's products (the packs of rare minerals) with
// their price and what each gives, bought one at a time.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LabelButton;
class StorePurchases;

// A row per product the store has registered under its prefix, in id order: the product's
// price as the platform answered it ("--" before it did) and the currency its bundle gives.
// Clicking a row buys that product through the purchase logic, which grants the bundle when
// the purchase completes; the profile is then saved, so the purchase is kept. While one
// purchase is under way the others are refused; the window is free again once that
// product's purchase completed, or when it is opened again (a failed purchase is only logged
// by the store). Closing dispatches 5500 as every window does.
class StoreWindow : public Window {
public:
    static constexpr const char* windowName = "StoreWindow";
    static constexpr const char* title = "Store";
    static constexpr const char* busyText = "Please wait for the current purchase to finish.";
    static constexpr const char* unknownPrice = "--";
    static constexpr float rowWidth = 300.0f;
    static constexpr float rowHeight = 36.0f;
    static constexpr float rowGap = 6.0f;
    static constexpr std::int32_t rowColor = 0x335577;
    static constexpr std::int32_t rowFontSize = 6;

    StoreWindow();
    ~StoreWindow() override;

    // Opens at the menu's window level.
    void open(bool animated = true, int windowLevel = -1) override;
    void onShow() override;

    // Re-reads the products into the rows.
    virtual void refreshProducts();
    // Starts the purchase of the product; false while another is under way (a floating
    // message says so) or for a product the window does not list.
    virtual bool buy(const std::string& productId);
    bool isPurchasing() const { return !pendingProduct.empty(); }
    // The text of a product's row.
    static std::string rowText(const std::string& productId);
    const std::vector<std::string>& getProductIds() const { return productIds; }
    LabelButton* getRow(std::size_t index) const;

private:
    void onRowClicked(Event* event);
    void onPurchaseCompleted(Event* event);

    std::unique_ptr<StorePurchases> purchases;
    std::vector<std::string> productIds;
    std::vector<WeakPointer<LabelButton>> rows;
    std::string pendingProduct;
};
