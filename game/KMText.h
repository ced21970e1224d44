// KMText: the product's string-table instance, and the hooks through which the string table
// reaches the device and the top layer.
#pragma once

#include "engine/text/Text.h"

class KMText : public Text {
public:
    void onStringFilesRegistered() override { }
    void onDefaultsRegistered() override { }

    // Points the string table's hooks at the device plug-in, the application's top layer, the
    // font library and the font slots.
    static void installHooks();
};
