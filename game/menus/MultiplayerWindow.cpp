/*
 * Makes a two-player match over the game network, by matchmaking or in a local session, and shows
 * its progress in two text fields. Showing the window registers onNetworkEvent and starts
 * matchmaking; from then on button taps and network events drive it. A finished handshake reaches
 * the start through checkMatch, a local host through begin; both use refusal as their test and
 * then call beginSession. startWanted and askedServer carry a waiting start and a sent join
 * request from one event to the next, and status is read back as well as shown.
 */
#include "game/menus/MultiplayerWindow.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "game/menus/MenuWindowFrame.h"

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::array<const char*, 4> buttonTitles { "Host", "Join", "Start", "Cancel" };
constexpr const char* title = "Co-Op";
// The height of a text line at the window's font size; the status takes two lines, a line
// is left free, and the players' names take two more above the row of buttons.
constexpr float lineHeight = 14.0f;
constexpr float statusLines = 2.0f;
constexpr float playerLines = 2.0f;
constexpr float margin = MenuWindowFrame::margin;
// Four buttons of 70 and three gaps of 6 make 298; with a margin of 12 on each side the window is
// 322 wide.
constexpr float contentWidth
    = static_cast<float>(buttonTitles.size()) * MultiplayerWindow::buttonWidth
    + static_cast<float>(buttonTitles.size() - 1) * MultiplayerWindow::buttonGap;
constexpr float windowWidth = contentWidth + 2.0f * margin;
// The band of 34, five text lines of 14, the button row of 28 and three margins of 12 add up to
// 168.
constexpr float windowHeight = MenuWindowFrame::titleBand + (statusLines + 1.0f + playerLines) * lineHeight
    + MultiplayerWindow::buttonHeight + 3.0f * margin;
// Only the types listed here are registered for onNetworkEvent, so a case added there needs its
// event added here too.
constexpr std::array<int32_t, 8> heardEvents { IGameNetwork::HANDSHAKE_STARTED, IGameNetwork::HANDSHAKE_FINISHED_ONLINE,
    IGameNetwork::HANDSHAKE_FINISHED_LOCAL, IGameNetwork::DISCONNECTED_FROM_MATCH, IGameNetwork::PEERS_CHANGED,
    IGameNetwork::MATCH_STARTED, IGameNetwork::SERVER_CHANGED, IGameNetwork::JOINED_LOCAL_SESSION };

bool inLocalSession(const IGameNetwork& network, int32_t mode)
{
    return network.isInLocalSession() && network.getSessionMode() == mode;
}

} // namespace

MultiplayerWindow::MultiplayerWindow()
{
    className = "MultiplayerWindow";
    setName(windowName);
    MenuWindowFrame::apply(*this, windowWidth, windowHeight, title);
    // The frame's "X" leaves as "Cancel" does: closing alone would leave the matchmaking on.
    if (auto* close = dynamic_cast<Button*>(getChildById(WindowChild::closeButton)); close != nullptr) {
        // The functor has to name the same object and method as the one to be removed, or the old
        // handler would stay beside the new one. The cancelButton id then sends onButton to its
        // default branch, which calls cancel().
        close->removeEventListener(ButtonEventType::click, Functor(this, &Window::onCloseButtonClicked));
        close->buttonId = cancelButton;
        close->addEventListener(ButtonEventType::click, Functor(this, &MultiplayerWindow::onButton));
    }
    // Both texts keep their top edge (see placeBelow); long texts wrap inside the frame.
    const std::string font = FontSlots::instance().getFontSlotName(0);
    auto statusText = std::make_unique<TextField>(font, textFontSize);
    statusText->setWidth(contentWidth);
    statusText->setWordWrap(true);
    statusField = statusText.get();
    addChild(statusText.release());
    auto playersText = std::make_unique<TextField>(font, textFontSize);
    playersText->setWidth(contentWidth);
    playersField = playersText.get();
    addChild(playersText.release());
    for (std::size_t i = 0; i < buttonTitles.size(); ++i) {
        auto button = std::make_unique<LabelButton>();
        button->setChildColor(WindowChild::background, buttonColor, buttonWidth, buttonHeight);
        button->setSize(buttonWidth, buttonHeight);
        button->setChildText(LabelButton::labelId, buttonTitles[i], font, textFontSize, -1);
        // The index is both the position in buttonTitles and the ButtonId, so the two orders must
        // match. The left edges come out at 12, 88, 164 and 240, and the last button ends at 310,
        // one margin short of the window's 322.
        button->buttonId = static_cast<int32_t>(i);
        button->setPosition(margin + static_cast<float>(i) * (buttonWidth + buttonGap), margin, 0.0f);
        button->addEventListener(ButtonEventType::click, Functor(this, &MultiplayerWindow::onButton));
        buttons[i] = button.get();
        addChild(button.release());
    }
}

MultiplayerWindow::~MultiplayerWindow()
{
    // The registered functors point at this window, so they must be gone before it is, even if it
    // is destroyed while still shown.
    IGameNetwork::events().removeListenersOf(this);
}

void MultiplayerWindow::onShow()
{
    // The flag keeps a second show without a hide from registering the handler twice. Listening
    // starts before matchmaking so that events sent during the start are heard.
    if (!listening) {
        for (int32_t type : heardEvents)
            IGameNetwork::events().addEventListener(type, Functor(this, &MultiplayerWindow::onNetworkEvent));
        listening = true;
    }
    startMatchmaking();
}

void MultiplayerWindow::onHide()
{
    IGameNetwork::events().removeListenersOf(this);
    listening = false;
}

bool MultiplayerWindow::startMatchmaking()
{
    askedServer.clear();
    startWanted = false;
    const bool started = getGameNetwork().startMatchmaking(matchPlayers, matchPlayers, matchGroup, hostDecidesStart);
    setStatus(started ? searchingText : notStartedText);
    refreshPlayers();
    return started;
}

void MultiplayerWindow::host()
{
    IGameNetwork& network = getGameNetwork();
    // A second tap while already hosting keeps the session and any waiting start, and only
    // refreshes the texts. For a new session the status is set last, so that it replaces whatever
    // a disconnect event wrote meanwhile.
    if (!inLocalSession(network, IGameNetwork::SESSION_SERVER)) {
        stopMatchmaking();
        startWanted = false;
        network.startServerSession(network.getLocalPlayerName(), localSessionId);
        appendLog("MultiplayerWindow::host - the matchmaking has ended: serving a local session");
    }
    setStatus(hostingStatus());
    refreshPlayers();
}

void MultiplayerWindow::join()
{
    IGameNetwork& network = getGameNetwork();
    if (!inLocalSession(network, IGameNetwork::SESSION_CLIENT)) {
        stopMatchmaking();
        // askedServer is emptied only for a new client session; tapping again in the same session
        // leaves it, so joinFirstServer sends no second request.
        askedServer.clear();
        startWanted = false;
        network.startClientSession(network.getLocalPlayerName(), localSessionId);
        appendLog("MultiplayerWindow::join - the matchmaking has ended: looking for a local session");
    }
    joinFirstServer();
    refreshPlayers();
}

bool MultiplayerWindow::begin()
{
    IGameNetwork& network = getGameNetwork();
    if (!inLocalSession(network, IGameNetwork::SESSION_SERVER) || network.isMatchStarted()) {
        appendLog("MultiplayerWindow::begin - this device serves no session waiting for its start");
        return false;
    }
    const int32_t quality = network.getConnectionQuality();
    const int32_t players = getPlayerCount();
    // With a quality above 0 and one player, refusal gives wrongCountText and 1 < 2 sets
    // startWanted; PEERS_CHANGED then calls begin again once canStart holds. Three players, or a
    // quality of 0, clear startWanted and show the reason instead.
    if (const char* failure = refusal(quality, players); failure != nullptr) {
        // Too few players yet: the start waits for the one who joins.
        startWanted = failure == wrongCountText && players < matchPlayers;
        appendLog("MultiplayerWindow::begin - connection quality %d, %d players: %s", quality, players,
            startWanted ? "the start waits for the players" : failure);
        setStatus(startWanted ? waitingToStartText : failure);
        return false;
    }
    appendLog("MultiplayerWindow::begin - connection quality %d, %d players: the start goes on", quality, players);
    startWanted = false;
    setStatus(startingText);
    network.beginSession(false);
    return true;
}

void MultiplayerWindow::cancel()
{
    // The disconnect has to be made here, since onHide only removes the listeners and does not end
    // the matchmaking or the session.
    getGameNetwork().disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    close(true);
}

const char* MultiplayerWindow::refusal(int32_t quality, int32_t players)
{
    // The quality is tested first, so 0 with a single player counts as a poor connection and not
    // as a start worth waiting for. The result is one of the class's own constants, which lets
    // begin compare it by pointer.
    if (quality <= minimumQuality)
        return poorConnectionText;
    if (players != matchPlayers)
        return wrongCountText;
    return nullptr;
}

bool MultiplayerWindow::checkMatch()
{
    IGameNetwork& network = getGameNetwork();
    const int32_t quality = network.getConnectionQuality();
    const int32_t players = getPlayerCount();
    const char* failure = refusal(quality, players);
    if (failure == nullptr) {
        // The start goes on: after a host-decides handshake the session begins only now.
        appendLog("MultiplayerWindow::checkMatch - connection quality %d, %d players: the start goes on", quality,
            players);
        setStatus(startingText);
        network.beginSession(false);
        return true;
    }
    appendLog("MultiplayerWindow::checkMatch - connection quality %d, %d players: %s", quality, players, failure);
    // The reason is written after the disconnect so that it wins over "Disconnected." if that
    // event arrives during the call; if it arrives later, onNetworkEvent leaves the reason
    // standing.
    network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    setStatus(failure);
    return false;
}

const char* MultiplayerWindow::hostingStatus() const
{
    if (startWanted)
        return waitingToStartText;
    return canStart() ? readyText : hostingText;
}

void MultiplayerWindow::stopMatchmaking()
{
    IGameNetwork& network = getGameNetwork();
    network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    // A request the transport has not taken over yet would start its matchmaker on its next tick.
    network.matchmakingRequested = false;
}

void MultiplayerWindow::answerJoiningPeers()
{
    IGameNetwork& network = getGameNetwork();
    if (!inLocalSession(network, IGameNetwork::SESSION_SERVER) || network.isMatchStarted())
        return;
    // The match players are the peers already in; each peer let in by this pass takes room too.
    int32_t room = matchPlayers - 1 - static_cast<int32_t>(network.matchPlayerTableSize());
    // With nobody in yet, room is 2 - 1 - 0 = 1: the first peer in the list is accepted and the
    // next is denied. With one already in, room is 0 and all are denied. The countdown matters
    // because the table size is read just once, before the loop.
    for (const std::string& peer : network.connectingPeerIds()) {
        if (room > 0) {
            appendLog("MultiplayerWindow::answerJoiningPeers - %s may join", peer.c_str());
            network.acceptPeer(peer);
            --room;
        } else {
            appendLog("MultiplayerWindow::answerJoiningPeers - %s is turned away: the match is full", peer.c_str());
            network.denyPeer(peer);
        }
    }
}

void MultiplayerWindow::joinFirstServer()
{
    IGameNetwork& network = getGameNetwork();
    // Runs from join and on SERVER_CHANGED; the second test keeps it to one request per client
    // session, however often the list of servers changes.
    if (!inLocalSession(network, IGameNetwork::SESSION_CLIENT) || !askedServer.empty())
        return;
    const std::vector<std::string> servers = network.knownServerIds();
    if (servers.empty()) {
        setStatus(noServerText);
        return;
    }
    askedServer = servers.front();
    network.connectToPeer(askedServer);
    setStatus(connectingText);
}

std::string MultiplayerWindow::getPlayerNames() const
{
    const IGameNetwork& network = getGameNetwork();
    std::string names;
    auto add = [&names](const std::string& name) {
        if (!names.empty())
            names += '\n';
        names += name;
    };
    if (network.isInLocalSession()) {
        // A local session numbers its players itself; the local one is not listed.
        for (const GamePlayerRecord* record : network.numberedPlayerList())
            if (record != nullptr && record != network.localRecord())
                add(record->displayName);
        return names;
    }
    const int32_t count = network.getMatchPlayerCount();
    for (int32_t i = 0; i < count; ++i)
        add(network.getPlayerDisplayName(network.getMatchPlayerId(i)));
    return names;
}

int32_t MultiplayerWindow::getPlayerCount() const
{
    const IGameNetwork& network = getGameNetwork();
    // The network's match players are the others: the local player is not among them.
    const int32_t others = network.isInLocalSession() ? static_cast<int32_t>(network.matchPlayerTableSize())
                                                      : network.getMatchPlayerCount();
    // A session nobody has joined thus counts 1, and 2 means one other player is in.
    return others + 1;
}

bool MultiplayerWindow::canStart() const
{
    const IGameNetwork& network = getGameNetwork();
    return inLocalSession(network, IGameNetwork::SESSION_SERVER) && !network.isMatchStarted()
        && getPlayerCount() == matchPlayers;
}

LabelButton* MultiplayerWindow::getButton(std::int32_t id) const
{
    return id >= 0 && id < static_cast<int32_t>(std::size(buttons)) ? buttons[id].get() : nullptr;
}

void MultiplayerWindow::setStatus(const std::string& text)
{
    status = text;
    if (TextField* field = statusField.get(); field != nullptr) {
        // The text is set before it is placed, because placeBelow needs the height of the new
        // text.
        field->setText(text);
        placeBelow(*field, MenuWindowFrame::contentTop(*this));
    }
}

void MultiplayerWindow::refreshPlayers()
{
    if (TextField* field = playersField.get(); field != nullptr) {
        field->setText(getPlayerNames());
        // Two status lines and the free one put the top edge 3 * 14 = 42 below the content's top,
        // however long the status really is.
        placeBelow(*field, MenuWindowFrame::contentTop(*this) - (statusLines + 1.0f) * lineHeight);
    }
}

void MultiplayerWindow::placeBelow(TextField& field, float top)
{
    // A text stands on its position and grows upwards with its lines.
    field.setPosition(margin, top - field.getTextHeight(), 0.0f);
}

void MultiplayerWindow::onNetworkEvent(Event* event)
{
    if (event == nullptr)
        return;
    switch (event->type) {
    case IGameNetwork::HANDSHAKE_STARTED:
        setStatus(connectingText);
        break;
    case IGameNetwork::HANDSHAKE_FINISHED_ONLINE:
    case IGameNetwork::HANDSHAKE_FINISHED_LOCAL:
        checkMatch();
        break;
    case IGameNetwork::DISCONNECTED_FROM_MATCH:
        // A failed check has said why already.
        if (status != poorConnectionText && status != wrongCountText)
            setStatus(disconnectedText);
        break;
    case IGameNetwork::PEERS_CHANGED:
        // An event without a peer key: a peer asks to join.
        if (dataEventString(event, IGameNetwork::KEY_NEW_PEER).empty()
            && dataEventString(event, IGameNetwork::KEY_DC_PEER).empty())
            answerJoiningPeers();
        // The order matters: joining peers are answered first, then a waiting start is tried, and
        // only if it was not tried does a waiting host get a new status, so the text begin has set
        // is not overwritten.
        if (startWanted && canStart())
            begin();
        else if (inLocalSession(getGameNetwork(), IGameNetwork::SESSION_SERVER) && !getGameNetwork().isMatchStarted())
            setStatus(hostingStatus());
        break;
    case IGameNetwork::SERVER_CHANGED:
        joinFirstServer();
        break;
    case IGameNetwork::JOINED_LOCAL_SESSION:
        setStatus(joinedText);
        break;
    default:
        break;
    }
    refreshPlayers();
}

void MultiplayerWindow::onButton(Event* event)
{
    const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    if (button == nullptr)
        return;
    switch (button->buttonId) {
    case hostButton:
        host();
        break;
    case joinButton:
        join();
        break;
    case startButton:
        begin();
        break;
    default:
        cancel();
        break;
    }
}
