/*
 * Runs the map-vote page, where showing the page and pressing its button both send a message and
 * end in refreshVotes. That method rebuilds the text from a fresh candidate list and, once
 * everyone is ready, draws the winner and moves the menu to the lobby page. The drawn flag keeps
 * later refreshes from drawing again.
 */
#include "game/menus/MapVoteScreen.h"

#include "engine/core/Event.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MapVote.h"
#include "game/multiplayer/MatchMessages.h"

#include <memory>

namespace {

// The vote's lines stand this far above the column of buttons in the page's middle, centred
// across the page; a text grows upwards with its lines.
constexpr float textGap = 20.0f;

} // namespace

MapVoteScreen::MapVoteScreen()
{
    className = "MapVoteScreen";
    auto text = std::make_unique<TextField>(FontSlots::instance().getFontSlotName(0), textFontSize);
    // The weak pointer is taken while the unique_ptr still holds the text; release then hands the
    // object to addChild.
    voteText = text.get();
    addChild(text.release());
    getButtonLayout()->addChild(createMenuButton(readyTitle, readyButton));
}

MapVoteScreen::~MapVoteScreen() = default;

void MapVoteScreen::onShow()
{
    MenuSubLayer::onShow();
    MainMenu* menu = MainMenu::current();
    Layout* column = getButtonLayout();
    if (menu != nullptr && column != nullptr) {
        // The column is placed first because the text's position is derived from it: a column at y
        // 200 with height 40 puts the text at 260.
        menu->centreColumn(*column);
        if (TextField* text = voteText.get(); text != nullptr) {
            text->setWidth(menu->pageSize()[0]);
            text->setAlignment(AlignCode::centre, text->verticalAlignment);
            text->setPosition(0.0f, column->y + column->height + textGap, 0.0f);
        }
    }
    if (menu != nullptr)
        menu->setBackButton(MainMenu::leaveMatchButton, leaveText);
    // This has to come before refreshVotes below, which reads the flag to decide whether it may
    // draw.
    if (!MapVote::anyoneReady(MapVote::candidates()))
        drawn = false;
    sendMatchMessage(setupMessage, true);
    refreshVotes();
}

void MapVoteScreen::onMenuButton(Event* event)
{
    const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    if (button != nullptr && button->buttonId == readyButton)
        markReady();
}

void MapVoteScreen::markReady()
{
    // Without a local record no flag is set, but the ready message still goes out.
    if (const MatchPlayerSetup* local = findMatchPlayerSetup(-1); local != nullptr)
        lobbyFlags()[local->playerNumber()] = MapVote::readyFlag;
    sendMatchMessage(readyMessage, true);
    refreshVotes();
}

void MapVoteScreen::refreshVotes()
{
    const std::vector<const MatchPlayerSetup*> list = MapVote::candidates();
    if (TextField* text = voteText.get(); text != nullptr)
        text->setText(MapVote::voteText(list));
    if (drawn || !MapVote::everyoneReady(list))
        return;
    // Set before the page change, so a refresh reached from setState returns early instead of
    // drawing a second time.
    drawn = true;
    winner = MapVote::drawWinner(list);
    if (MainMenu* menu = MainMenu::current(); menu != nullptr)
        menu->setState(MainMenu::lobbyPage);
}
