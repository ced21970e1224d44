// Text typed into the text-entry window: arbitrary bytes as the native field's text when
// editing ends, one byte choosing the checks and the maximum length. Whatever is reported
// (event 81293) must be a whole-character prefix of the typed text (censoring keeps the byte
// length), never over the maximum, and reported only when the checks accept the text.
#include "engine/core/Event.h"
#include "engine/core/InputTextFieldContract.h"
#include "engine/core/ReferenceObject.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Layer2D.h"
#include "engine/ui/InputTextField.h"
#include "engine/ui/TopLayer.h"
#include "game/hud/InputTextFieldWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Reports : ReferenceObject {
    std::vector<std::string> texts;
    void onText(Event* event) { texts.push_back(dataEventString(event, "text")); }
};

// Whether `cut` is the text cut after a whole number of characters, at most `maximum` of them;
// a maximum of 0 or less cuts nothing.
bool isCharacterPrefix(const std::string& text, const std::string& cut, std::int32_t maximum)
{
    if (maximum <= 0)
        return cut.size() == text.size();
    for (int count = 0; count <= maximum; ++count) {
        const std::size_t length = utf8Substr(text, 0, count).size();
        if (length == cut.size())
            return true;
        if (length > cut.size())
            return false;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);

    TextEntryRules rules;
    rules.censorText = (choice & 1) != 0;
    rules.rejectOffensive = (choice & 2) != 0;
    rules.allowBlank = (choice & 4) != 0;
    rules.allowEmpty = (choice & 8) != 0;
    // -2 .. 13: no cut, or a few characters.
    rules.maxLength = static_cast<std::int32_t>(choice >> 4) - 2;

    // The host the window opens on, kept for the run.
    static Layer2D* host = new Layer2D();
    auto* made = new InputTextFieldWindow();
    host->addWindow(made);
    InputTextFieldWindow& window = *made;
    Reports reports;
    window.addEventListener(TopLayerEvent::textEntered, Functor(&reports, &Reports::onText));
    window.censorText = rules.censorText;
    window.rejectOffensive = rules.rejectOffensive;
    window.allowBlank = rules.allowBlank;
    window.allowEmpty = rules.allowEmpty;
    window.maxLength = rules.maxLength;
    window.alertOnInvalid = false;
    window.closeOnEmpty = false;
    window.open(false, -1);
    window.onOpenAnimationDone(nullptr);
    window.getNativeField()->setText(typed);
    DataEvent ended(InputTextFieldContract::EDITING_ENDED, &InputTextField::events());
    ended.strings["text"] = typed;
    InputTextField::events().dispatchEvent(&ended);

    const TextEntryResult result = InputTextFieldWindow::checkEnteredText(typed, rules);
    const bool accepted = result.outcome == TextEntryResult::Outcome::accepted;
    if (reports.texts.size() != (accepted ? 1u : 0u))
        std::abort();
    if (accepted) {
        const std::string& reported = reports.texts.front();
        if (reported != result.text || !isCharacterPrefix(typed, reported, rules.maxLength))
            std::abort();
        if (!rules.censorText && typed.compare(0, reported.size(), reported) != 0)
            std::abort();
    }
    host->destroyWindow(made);
    Object::runPendingDeletions();
    return 0;
}
