// LocalRedeemCodes: the table of redeem codes answered by the program itself before the web
// service is asked, with its lookup.
#pragma once

#include "engine/resources/Data.h"

#include <map>
#include <string>

class EventDispatcher;

// Each entry's child "max" is the number of uses allowed on this device (0 or less: no
// limit); the rest is the reward the redeem handlers read. The program fills no entry.
class LocalRedeemCodes {
public:
    static std::map<std::string, Data, std::less<>>& table();
    static void resetForTests() { table().clear(); }
};

// Answers the code from the local table: false when it is not there (nothing happens).
// Otherwise `replyData` becomes the entry (with "redeem" / "message" empty) and
// INetworking::REDEEM_SUCCEEDED is sent through `networking` while uses remain, else
// "redeem" / "message" is the already-used text and INetworking::REDEEM_FAILED is sent;
// returns true. The platform installs it as the networking interface's local redeem hook. The use count lives in the
// save store under "code." + the code.
bool checkLocalRedeemCode(const std::string& code, EventDispatcher& networking, Data& replyData);
