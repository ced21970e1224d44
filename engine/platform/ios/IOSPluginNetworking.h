// IOSPluginNetworking: the platform part of web networking: the libcurl transport, the
// browser and store-page stand-in, and the web-service address setting.
#pragma once

#include "engine/platform/host/HostBrowser.h"

#include <string>

// Global events (registered by this unit): 1 installs the transport, the openers and the
// local redeem codes into the networking interface and sets the web-service address from the environment variable
// KRELLMARK_WEB_SERVICE (empty: no web service, nothing is sent); 15 delivers finished
// requests on the game thread; 10 cancels every request, joins the worker and removes the
// transport and the openers.
class IOSPluginNetworking {
public:
    static constexpr const char* webServiceVariable = "KRELLMARK_WEB_SERVICE";

    static IOSPluginNetworking* installed();
    static void createInstalled();
    static void destroyInstalled();

    HostBrowser& browser() { return browser_; }

private:
    HostBrowser browser_;
};
