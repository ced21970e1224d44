// OptionSet and Option: a named setting with an ordered list of choices, and the hook through
// which their string-table ids become display texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The localised text of a string-table id. The text module installs it at start-up; without
// it every id reads as the empty text.
using OptionTextSource = std::function<std::string(std::int32_t id)>;
void setOptionTextSource(OptionTextSource source);
std::string optionLocalizedText(std::int32_t id);

// One choice of a setting (owned by its set).
struct Option {
    static constexpr std::int32_t noText = -1;

    // The value the setting takes, also the option's name for `OptionSet::selectByName`.
    std::string value;
    // Position in its set (0 for the first added).
    std::int32_t index = 0;
    std::int32_t descriptionId = noText;
    bool isCurrent = false;
    // Display text while `textId` is -1.
    std::string labelText;
    std::int32_t textId = noText;
    // A preset choice lists (setting key, value name) pairs that applying it chooses.
    std::vector<std::pair<std::string, std::string>> presets;

    // `labelText` ("Undefined" when empty) without a text id, else the localised text.
    std::string getText() const;
    // Empty without a description id, else its localised text.
    std::string getDescription() const;
};

// A setting: its key, display name and choices, the current (base) option and the chosen one.
// The option that counts is the chosen one, or the current one while nothing is chosen.
class OptionSet {
public:
    OptionSet(std::string name, std::string labelText);
    OptionSet(std::string name, std::int32_t labelId);
    OptionSet(const OptionSet&) = delete;
    OptionSet& operator=(const OptionSet&) = delete;

    Option& addOption(const std::string& labelText, const std::string& value);
    Option& addOption(std::int32_t textId, const std::string& value);
    Option& addOption(std::int32_t textId, const std::string& value, std::int32_t descriptionId);

    // `labelText` without a label id, else the localised text of the id.
    std::string getLabel() const;
    // Sets the current option first (index 0) when there is none; then the chosen option, else
    // the current one. Null for a set without options.
    Option* getSelected();
    // Makes options[index] current (any index outside the list: the last); the choice follows
    // it while the choice was the current option.
    void selectIndex(std::int32_t index);
    // Chooses options[index]; any index outside the list moves the choice back to the current.
    void chooseIndex(std::int32_t index);
    // Chooses the first option with the value; without one the choice returns to the current.
    void selectByName(const std::string& value);

    const std::vector<std::unique_ptr<Option>>& options() const { return options_; }
    Option* chosen() const { return chosen_; }
    Option* current() const { return current_; }

    std::string name;
    bool listed = true;
    bool changed = true;
    std::int32_t labelId = Option::noText;
    std::string labelText;

private:
    Option& append(std::string labelText, std::int32_t textId, const std::string& value, std::int32_t descriptionId);
    void choose(Option* option);

    std::vector<std::unique_ptr<Option>> options_;
    Option* chosen_ = nullptr;
    Option* current_ = nullptr;
};
