/*
 * Sets the class name and leaves everything else to GameOpeningLoadingWindow.
 */
#include "game/menus/OpeningLoadingWindow.h"

OpeningLoadingWindow::OpeningLoadingWindow()
{
    className = "OpeningLoadingWindow";
}
