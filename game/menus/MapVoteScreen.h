// MapVoteScreen: the main menu's map-vote page (page 9) of a networked match: each player's
// proposal with its ready mark, a "Ready" button, and the one draw that picks the battlefield.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/menus/MenuSubLayer.h"

#include <cstdint>

class TextField;

// Showing the page sends the local player's set-up (3451); "Ready" marks the local player
// ready and sends 3452. Every rebuild of the text (the lobby messages ask for one) checks
// whether every player is ready: the first time they are, the winner is drawn (see MapVote),
// its choices go into the game state and the lobby page comes up. The main menu keeps the page
// while it lives, so it draws once per lobby: a page shown again while players are still marked
// ready draws nothing more, and only a fresh lobby (nobody ready yet) lets it draw again.
class MapVoteScreen : public MenuSubLayer {
public:
    static constexpr std::int32_t setupMessage = 3451;
    static constexpr std::int32_t readyMessage = 3452;
    static constexpr std::int32_t readyButton = 0;
    static constexpr const char* readyTitle = "Ready";
    static constexpr const char* leaveText = "Do you want to leave this match?";
    static constexpr std::int32_t textFontSize = 10;

    MapVoteScreen();
    ~MapVoteScreen() override;

    void onShow() override;
    void onMenuButton(Event* event) override;
    // Marks the local player ready, tells the others and rebuilds the text.
    virtual void markReady();
    // Rebuilds the text; the first time every player is ready, draws the winner.
    virtual void refreshVotes();

    bool hasDrawn() const { return drawn; }
    int32_t getWinner() const { return winner; }
    TextField* getVoteText() const { return voteText.get(); }

private:
    WeakPointer<TextField> voteText;
    bool drawn = false;
    int32_t winner = -1;
};
