/*
 * Turns store settings text into a product list and two outcome flags. Loading empties the list,
 * reads the file and hands its text to the parser, which cuts it into lines, each line into
 * fields, and checks the fields by their first word. Results gather in locals and reach the
 * members only after the last line has passed, so a damaged file never leaves half a list behind.
 */
#include "engine/platform/host/HostStoreKit.h"

#include "engine/core/Log.h"
#include "engine/resources/FileSystem.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::size_t productFields = 5;
constexpr std::size_t outcomeFields = 2;

// The fields are views into the line, so they stay valid only while the parsed text does. Runs of
// blanks count as one separator: "restores  fail" gives two fields.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks bring the scan to the end with nothing collected; this test keeps an
        // empty field out.
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// The whole field must be consumed: "12x" stops at the x, before the end, and is refused.
template <typename T> bool parseNumber(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end;
}

bool parseOutcome(std::string_view text, bool& complete)
{
    if (text != "complete" && text != "fail")
        return false;
    complete = text == "complete";
    return true;
}

bool parseProduct(const std::vector<std::string_view>& fields, StoreProduct& product)
{
    int32_t consumable = 0;
    // The count is tested first because the later tests index up to the fifth field. The finite
    // test is needed since from_chars accepts "inf" and "nan", and a NaN would pass the test for
    // negative prices.
    if (fields.size() != productFields || !parseNumber(fields[2], product.price) || !std::isfinite(product.price)
        || product.price < 0.0f || !parseNumber(fields[3], product.value) || !parseNumber(fields[4], consumable)
        || (consumable != 0 && consumable != 1))
        return false;
    product.productId = std::string(fields[1]);
    product.consumable = consumable == 1;
    product.fetched = true;
    return true;
}

} // namespace

bool HostStoreKit::load()
{
    products_.clear();
    FileBuffer file = readFileToBuffer(settingsFileName, LocationDocuments);
    if (file.data() == nullptr)
        return false;
    std::string error;
    if (!parse(file.text(), error)) {
        KM_LOG_ERROR("HostStoreKit::load - The store settings are damaged: %s", error.c_str());
        appendLog("HostStoreKit::load - The store settings are damaged: %s", error.c_str());
        return false;
    }
    return true;
}

bool HostStoreKit::parse(std::string_view text, std::string& error)
{
    std::vector<StoreProduct> products;
    bool purchases = true;
    bool restores = true;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Without a final newline this lands one past the size, which ends the loop.
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string_view> fields = splitFields(line);
        if (fields.empty() || fields[0].front() == '#')
            continue;
        StoreProduct product;
        bool ok = false;
        if (fields[0] == "product")
            ok = parseProduct(fields, product);
        else if (fields[0] == "purchases" && fields.size() == outcomeFields)
            ok = parseOutcome(fields[1], purchases);
        else if (fields[0] == "restores" && fields.size() == outcomeFields)
            ok = parseOutcome(fields[1], restores);
        if (!ok) {
            error = "line " + std::to_string(lineNumber) + " is malformed";
            products_.clear();
            purchasesComplete_ = true;
            restoresComplete_ = true;
            return false;
        }
        if (fields[0] == "product")
            products.push_back(std::move(product));
    }
    products_ = std::move(products);
    purchasesComplete_ = purchases;
    restoresComplete_ = restores;
    return true;
}

const StoreProduct* HostStoreKit::findProduct(std::string_view productId) const
{
    // With duplicate ids the first entry wins. The pointer refers into the list, so the next load
    // or parse invalidates it.
    for (const StoreProduct& product : products_)
        if (product.productId == productId)
            return &product;
    return nullptr;
}
