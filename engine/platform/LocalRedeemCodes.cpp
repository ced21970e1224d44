/*
 * Answers a redeem code from an in-memory table and reports the outcome as an event, with the uses
 * counted per code in DataManager. The reply is filled in before the event goes out, and a code
 * missing from the table changes nothing.
 */
#include "engine/platform/LocalRedeemCodes.h"

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/online/INetworking.h"
#include "engine/resources/DataManager.h"
#include "engine/text/StringIds.h"
#include "engine/text/Text.h"

std::map<std::string, Data, std::less<>>& LocalRedeemCodes::table()
{
    static std::map<std::string, Data, std::less<>> codes;
    return codes;
}

bool checkLocalRedeemCode(const std::string& code, EventDispatcher& networking, Data& replyData)
{
    const auto& codes = LocalRedeemCodes::table();
    const auto found = codes.find(code);
    if (found == codes.end())
        return false;
    const Data* maxNode = found->second.findChild("max");
    const std::int32_t max = maxNode != nullptr ? maxNode->intValue : 0;
    const std::string useKey = "code." + code;
    const std::int32_t used = max >= 1 ? DataManager::getInt(useKey) : 0;
    DataEvent event(0, &networking);
    // With a max of 2, stored counts 0 and 1 succeed and become 1 and 2; the third try reads 2 and
    // fails. Below 1, the count is neither read nor written.
    if (max < 1 || used < max) {
        event.type = INetworking::REDEEM_SUCCEEDED;
        replyData = found->second;
        replyData.child("redeem").child("message").setText("");
        if (max >= 1)
            DataManager::setInt(useKey, used + 1);
    } else {
        event.type = INetworking::REDEEM_FAILED;
        replyData.child("redeem").child("message").setText(Text::localizedText(StringId::MESSAGE_CODE_ALREADY_USED));
    }
    networking.dispatchEvent(&event);
    return true;
}
