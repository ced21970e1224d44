// A fixture for string-table tests: a fresh table and registries, a temporary resource folder
// for string files, a device with a chosen set of languages, and a record of the global
// events of the language change.
#pragma once

#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/Text.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

class TextTestFixture : public ::testing::Test {
protected:
    static std::vector<int>& events()
    {
        static std::vector<int> seen;
        return seen;
    }
    static std::set<int>& availableLanguages()
    {
        static std::set<int> languages;
        return languages;
    }
    static int& preferred()
    {
        static int index = 0;
        return index;
    }
    static void record(Event* event) { events().push_back(event->type); }

    void SetUp() override
    {
        GlobalEvents::resetForTests();
        Text::resetForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
        events().clear();
        availableLanguages() = { 0 };
        preferred() = 0;
        for (int kind : { 29, 34, 35, 36, 37 })
            GlobalEvents::addEventListener(kind, Functor(&TextTestFixture::record));
        Text::hooks().preferredLanguage = [] { return preferred(); };
        Text::hooks().isLanguageAvailable = [](int index) { return availableLanguages().count(index) != 0; };
        setBundlePath(resources.path());
    }

    void TearDown() override
    {
        Text::resetForTests();
        GlobalEvents::resetForTests();
        resetFileSystemForTests();
        Log::resetForTests();
    }

    // Writes a string file into the resource folder; call before the language that reads it.
    void writeFile(const std::string& name, const std::string& bytes)
    {
        resources.write(name, bytes);
        setBundlePath(resources.path());
    }

    void start() { Text::initialize(std::make_unique<Text>()); }

    TempFolder resources;
};
