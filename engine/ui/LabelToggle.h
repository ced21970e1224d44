// LabelToggle: a toggle with an on label and an off label, and the toggle keys of the UI
// definition format.
#pragma once

#include "engine/ui/ToggleButton.h"

#include <string>

class TextField;

// Both labels exist side by side for the toggle's whole normal use, and selection only changes
// which one is opaque. Code that edits a label's text or size directly should call layoutLabels
// afterwards, since positions depend on the measured text height.
class LabelToggle : public ToggleButton {
public:
    static constexpr std::int32_t displayKind = 4;
    // The two ids must differ and stay unused by other children, because the labels are found
    // through them.
    static constexpr std::int32_t onLabelId = 0;
    static constexpr std::int32_t offLabelId = 1;
    static constexpr std::int32_t labelFontSize = 6;
    static constexpr std::int32_t labelGridRows = 8;
    static constexpr std::int32_t labelGridColumns = 9;
    // Vertical modes (and the labels' vertical text alignments): 0 top, 1 bottom, 6 centre.
    static constexpr std::int32_t top = 0;
    static constexpr std::int32_t bottom = 1;
    static constexpr std::int32_t centre = 6;

    LabelToggle();
    ~LabelToggle() override;

    TextField* getOnLabel() const;
    TextField* getOffLabel() const;
    // Recomputes alphas as well as positions, so an alpha set on a label by hand is lost at the
    // next call.
    virtual void layoutLabels();
    virtual void setLabelAlignment(std::int32_t code);
    virtual void setLabelText(const std::string& text, const std::string& style);
    virtual void fitLabelsToBox(float boxWidth, float boxHeight);
    virtual void setLabelOffset(float ox, float oy);
    virtual void setLabelOffsetX(float ox);
    virtual void setLabelOffsetY(float oy);
    // Unlike setLabelText, this changes one label and leaves its style alone.
    virtual void setOnLabelText(const std::string& text);
    virtual void setOffLabelText(const std::string& text);
    virtual std::string getOnLabelText() const;
    virtual std::string getOffLabelText() const;

    void applyData(Data* node) override;
    void updateLayout() override;
    void setSelected(bool on) override;
    void updateAppearance() override;

    // While true, each layout resets both label widths to the toggle's width.
    bool labelsSpanWidth = true;
    std::int32_t onLabelVerticalMode = centre;
    std::int32_t offLabelVerticalMode = centre;
    // Added after the alignment is worked out; a positive y offset moves the label up.
    float onLabelOffsetX = 0.0f;
    float onLabelOffsetY = 0.0f;
    float offLabelOffsetX = 0.0f;
    float offLabelOffsetY = 0.0f;

private:
    void placeLabel(TextField& label, std::int32_t mode, float ox, float oy);
    void applyIconKeys(Data& node);
    void applyAlphaKey(const std::string& text);
    void applyScaleKeys(Data& node);
    void applyColorKeys(Data& node);
    void applyLabelKeys(Data& node, const std::string& prefix, TextField& label, bool on);
};
