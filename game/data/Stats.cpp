/*
 * Fixes the order in which modifications apply and the number format of filled placeholders.
 */
#include "game/data/Stats.h"

int32_t statApplicationGroup(const StatModification& modification)
{
    return modification.isPercent && modification.group == -1 ? -2 : modification.group;
}

std::string statPlaceholderText(float value, char next, char third)
{
    if (next == 's') {
        return formatFloat("%.1f", value);
    }
    if (next == '%') {
        // A value of 0.25 gives "25"; the '%' itself stays in the text.
        return formatFloat("%.0f", value * 100.0f);
    }
    if (next == ' ' && third == '/') {
        return formatFloat("%.1f", value);
    }
    return formatFloat("%.0f", value);
}
