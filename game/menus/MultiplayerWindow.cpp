#include "game/menus/MultiplayerWindow.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"

#include <array>
#include <memory>

namespace {

constexpr std::array<const char*, 4> buttonTitles { "Host", "Join", "Start", "Cancel" };
constexpr float statusY = 120.0f;
constexpr float playersY = 80.0f;
constexpr float margin = 10.0f;
constexpr std::array<int32_t, 6> heardEvents { IGameNetwork::HANDSHAKE_STARTED, IGameNetwork::HANDSHAKE_FINISHED_ONLINE,
    IGameNetwork::HANDSHAKE_FINISHED_LOCAL, IGameNetwork::DISCONNECTED_FROM_MATCH, IGameNetwork::PEERS_CHANGED,
    IGameNetwork::MATCH_STARTED };

} // namespace

MultiplayerWindow::MultiplayerWindow()
{
    className = "MultiplayerWindow";
    setName(windowName);
    const std::string font = FontSlots::instance().getFontSlotName(0);
    auto statusText = std::make_unique<TextField>(font, textFontSize);
    statusText->setPosition(margin, statusY, 0.0f);
    statusField = statusText.get();
    addChild(statusText.release());
    auto playersText = std::make_unique<TextField>(font, textFontSize);
    playersText->setPosition(margin, playersY, 0.0f);
    playersField = playersText.get();
    addChild(playersText.release());
    for (std::size_t i = 0; i < buttonTitles.size(); ++i) {
        auto button = std::make_unique<LabelButton>();
        button->setChildColor(WindowChild::background, buttonColor, buttonWidth, buttonHeight);
        button->setSize(buttonWidth, buttonHeight);
        button->setChildText(LabelButton::labelId, buttonTitles[i], font, textFontSize, -1);
        button->buttonId = static_cast<int32_t>(i);
        button->setPosition(margin + static_cast<float>(i) * (buttonWidth + buttonGap), margin, 0.0f);
        button->addEventListener(ButtonEventType::click, Functor(this, &MultiplayerWindow::onButton));
        buttons[i] = button.get();
        addChild(button.release());
    }
}

MultiplayerWindow::~MultiplayerWindow()
{
    IGameNetwork::events().removeListenersOf(this);
}

void MultiplayerWindow::onShow()
{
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
    const bool started = getGameNetwork().startMatchmaking(matchPlayers, matchPlayers, matchGroup, hostDecidesStart);
    setStatus(started ? searchingText : notStartedText);
    refreshPlayers();
    return started;
}

void MultiplayerWindow::host()
{
    getGameNetwork().startServerSession(getGameNetwork().getLocalPlayerName(), localSessionId);
    setStatus(searchingText);
}

void MultiplayerWindow::join()
{
    IGameNetwork& network = getGameNetwork();
    const std::vector<std::string> servers = network.knownServerIds();
    if (servers.empty()) {
        network.startClientSession(network.getLocalPlayerName(), localSessionId);
        setStatus(noServerText);
        return;
    }
    network.connectToPeer(servers.front());
    setStatus(connectingText);
}

void MultiplayerWindow::begin()
{
    getGameNetwork().beginSession(false);
    setStatus(startingText);
}

void MultiplayerWindow::cancel()
{
    getGameNetwork().disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    close(true);
}

bool MultiplayerWindow::checkMatch()
{
    IGameNetwork& network = getGameNetwork();
    const int32_t quality = network.getConnectionQuality();
    // The network's match players are the others: the local player is not among them.
    const int32_t players = network.getMatchPlayerCount() + 1;
    const char* failure = nullptr;
    if (quality <= minimumQuality)
        failure = poorConnectionText;
    else if (players != matchPlayers)
        failure = wrongCountText;
    if (failure == nullptr) {
        // The start goes on: after a host-decides handshake the session begins only now.
        appendLog("MultiplayerWindow::checkMatch - connection quality %d, %d players: the start goes on", quality,
            players);
        setStatus(startingText);
        network.beginSession(false);
        return true;
    }
    appendLog("MultiplayerWindow::checkMatch - connection quality %d, %d players: %s", quality, players, failure);
    network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    setStatus(failure);
    return false;
}

std::string MultiplayerWindow::getPlayerNames() const
{
    const IGameNetwork& network = getGameNetwork();
    std::string names;
    const int32_t count = network.getMatchPlayerCount();
    for (int32_t i = 0; i < count; ++i) {
        if (!names.empty())
            names += '\n';
        names += network.getPlayerDisplayName(network.getMatchPlayerId(i));
    }
    return names;
}

LabelButton* MultiplayerWindow::getButton(std::int32_t id) const
{
    return id >= 0 && id < static_cast<int32_t>(std::size(buttons)) ? buttons[id].get() : nullptr;
}

void MultiplayerWindow::setStatus(const std::string& text)
{
    status = text;
    if (TextField* field = statusField.get(); field != nullptr)
        field->setText(text);
}

void MultiplayerWindow::refreshPlayers()
{
    if (TextField* field = playersField.get(); field != nullptr)
        field->setText(getPlayerNames());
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
