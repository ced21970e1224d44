#include "engine/graphics/OptionSet.h"

namespace {

OptionTextSource& textSource()
{
    static OptionTextSource source;
    return source;
}

} // namespace

void setOptionTextSource(OptionTextSource source)
{
    textSource() = std::move(source);
}

std::string optionLocalizedText(std::int32_t id)
{
    const OptionTextSource& source = textSource();
    return source ? source(id) : std::string();
}

std::string Option::getText() const
{
    if (textId != noText)
        return optionLocalizedText(textId);
    return labelText.empty() ? std::string("Undefined") : labelText;
}

std::string Option::getDescription() const
{
    return descriptionId == noText ? std::string() : optionLocalizedText(descriptionId);
}

OptionSet::OptionSet(std::string name_, std::string labelText_)
    : name(std::move(name_))
    , labelText(std::move(labelText_))
{
}

OptionSet::OptionSet(std::string name_, std::int32_t labelId_)
    : name(std::move(name_))
    , labelId(labelId_)
{
}

Option& OptionSet::append(std::string label, std::int32_t textId, const std::string& value, std::int32_t descriptionId)
{
    auto option = std::make_unique<Option>();
    option->value = value;
    option->index = static_cast<std::int32_t>(options_.size());
    option->labelText = std::move(label);
    option->textId = textId;
    option->descriptionId = descriptionId;
    options_.push_back(std::move(option));
    return *options_.back();
}

Option& OptionSet::addOption(const std::string& label, const std::string& value)
{
    return append(label, Option::noText, value, Option::noText);
}

Option& OptionSet::addOption(std::int32_t textId, const std::string& value)
{
    return append({}, textId, value, Option::noText);
}

Option& OptionSet::addOption(std::int32_t textId, const std::string& value, std::int32_t descriptionId)
{
    return append({}, textId, value, descriptionId);
}

std::string OptionSet::getLabel() const
{
    return labelId == Option::noText ? labelText : optionLocalizedText(labelId);
}

void OptionSet::choose(Option* option)
{
    chosen_ = option;
    changed = true;
}

Option* OptionSet::getSelected()
{
    if (current_ == nullptr)
        selectIndex(0);
    return chosen_ != nullptr ? chosen_ : current_;
}

void OptionSet::selectIndex(std::int32_t index)
{
    if (options_.empty())
        return;
    const auto count = static_cast<std::int32_t>(options_.size());
    const std::int32_t i = index >= 0 && index < count ? index : count - 1;
    if (chosen_ != nullptr && chosen_->isCurrent)
        chosen_ = nullptr;
    if (current_ != nullptr)
        current_->isCurrent = false;
    current_ = options_[static_cast<std::size_t>(i)].get();
    current_->isCurrent = true;
    if (chosen_ == nullptr)
        choose(current_);
}

void OptionSet::chooseIndex(std::int32_t index)
{
    if (index >= 0 && index < static_cast<std::int32_t>(options_.size())) {
        choose(options_[static_cast<std::size_t>(index)].get());
        return;
    }
    if (chosen_ == current_)
        return;
    choose(current_);
}

void OptionSet::selectByName(const std::string& value)
{
    if (current_ == nullptr)
        selectIndex(0);
    if (current_ == nullptr)
        return;
    const Option* selected = chosen_ != nullptr ? chosen_ : current_;
    if (selected->value == value || (selected == current_ && value.empty()))
        return;
    for (const std::unique_ptr<Option>& option : options_) {
        if (option->value == value || (value.empty() && option.get() == current_)) {
            choose(option.get());
            return;
        }
    }
    if (chosen_ == current_)
        return;
    choose(current_);
}
