// The ImGui context of the baseline benchmarks: a display of the given size, no settings file,
// the font atlas built (as a renderer would before the first frame), and no spacing or window
// padding, so items sit edge to edge as the engine's controls do.
#pragma once

#if KM_BENCH_IMGUI
#include <imgui/imgui.h>

class ImGuiHeadless {
public:
    ImGuiHeadless(float displayWidth, float displayHeight)
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(displayWidth, displayHeight);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int atlasWidth = 0;
        int atlasHeight = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &atlasWidth, &atlasHeight);
        ImGuiStyle& style = ImGui::GetStyle();
        style.ItemSpacing = ImVec2(0.0f, 0.0f);
        style.WindowPadding = ImVec2(0.0f, 0.0f);
    }
    ~ImGuiHeadless() { ImGui::DestroyContext(); }
    ImGuiHeadless(const ImGuiHeadless&) = delete;
    ImGuiHeadless& operator=(const ImGuiHeadless&) = delete;

    ImGuiIO& io() { return ImGui::GetIO(); }
};
#endif
