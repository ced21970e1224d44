#include "engine/ui/UIDefinition.h"

#include "engine/ui/UIComponent.h"

std::map<std::string, Data, std::less<>>& uiTemplates()
{
    static std::map<std::string, Data, std::less<>> templates;
    return templates;
}

std::map<std::string, std::string, std::less<>>& globalUiVariables()
{
    static std::map<std::string, std::string, std::less<>> variables;
    return variables;
}

std::int32_t& documentVersion()
{
    static std::int32_t version = 1;
    return version;
}

void setGlobalUiVariables(const Data& node)
{
    for (const auto& [name, child] : node.children) {
        if (name != "name" && name != "type")
            globalUiVariables()[name] = child.text;
    }
}

void resetUIDefinitionForTests()
{
    uiTemplates().clear();
    globalUiVariables().clear();
    documentVersion() = 1;
}

UIComponent* buildComponentTree(Data& definition, DisplayObject* parent, UIComponent* component)
{
    (void)definition;
    (void)parent;
    return component;
}

std::string registerUiTemplate(const Data& node)
{
    const std::string* name = node.findChildText("name");
    return name != nullptr ? *name : std::string();
}

DisplayObject* createComponentByType(const std::string& type)
{
    if (type == "sprite")
        return new UIComponent();
    return nullptr;
}

Data mergeTemplates(const Data& entry)
{
    return entry;
}
