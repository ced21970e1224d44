// HostStoreKit: the host's stand-in for the platform store: a product list read from a
// settings file of the data folder, and purchase and restore outcomes from the same file or
// a test.
#pragma once

#include "engine/online/IStore.h"

#include <string>
#include <string_view>
#include <vector>

// Settings file "store_products.txt" in the data folder, one entry a line ("#" lines and
// blank lines skipped, fields separated by spaces or tabs):
//     product <id> <price> <value> <consumable 0|1>
//     purchases complete|fail
//     restores complete|fail
// Any other line, a wrong field count or a malformed number makes the file damaged: one
// logged error and no products (outcomes back to "complete"). A missing file gives no
// products.
class HostStoreKit {
public:
    static constexpr const char* settingsFileName = "store_products.txt";

    // Reads the settings file of the data folder; false when it is missing or damaged.
    bool load();
    // Parses settings text; false (with a reason) when it is damaged.
    bool parse(std::string_view text, std::string& error);

    const std::vector<StoreProduct>& products() const { return products_; }
    const StoreProduct* findProduct(std::string_view productId) const;

    bool purchasesComplete() const { return purchasesComplete_; }
    void setPurchasesComplete(bool complete) { purchasesComplete_ = complete; }
    bool restoresComplete() const { return restoresComplete_; }
    void setRestoresComplete(bool complete) { restoresComplete_ = complete; }

private:
    std::vector<StoreProduct> products_;
    bool purchasesComplete_ = true;
    bool restoresComplete_ = true;
};
