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

namespace {

constexpr std::array<const char*, 4> buttonTitles { "Host", "Join", "Start", "Cancel" };
constexpr const char* title = "Co-Op";
// The height of a text line at the window's font size; the status takes two lines, a line
// is left free, and the players' names take two more above the row of buttons.
constexpr float lineHeight = 14.0f;
constexpr float statusLines = 2.0f;
constexpr float playerLines = 2.0f;
constexpr float margin = MenuWindowFrame::margin;
constexpr float contentWidth
    = static_cast<float>(buttonTitles.size()) * MultiplayerWindow::buttonWidth
    + static_cast<float>(buttonTitles.size() - 1) * MultiplayerWindow::buttonGap;
constexpr float windowWidth = contentWidth + 2.0f * margin;
constexpr float windowHeight = MenuWindowFrame::titleBand + (statusLines + 1.0f + playerLines) * lineHeight
    + MultiplayerWindow::buttonHeight + 3.0f * margin;
constexpr std::array<int32_t, 6> heardEvents { IGameNetwork::HANDSHAKE_STARTED, IGameNetwork::HANDSHAKE_FINISHED_ONLINE,
    IGameNetwork::HANDSHAKE_FINISHED_LOCAL, IGameNetwork::DISCONNECTED_FROM_MATCH, IGameNetwork::PEERS_CHANGED,
    IGameNetwork::MATCH_STARTED };

} // namespace

MultiplayerWindow::MultiplayerWindow()
{
    className = "MultiplayerWindow";
    setName(windowName);
    MenuWindowFrame::apply(*this, windowWidth, windowHeight, title);
    // The frame's "X" leaves as "Cancel" does: closing alone would leave the matchmaking on.
    if (auto* close = dynamic_cast<Button*>(getChildById(WindowChild::closeButton)); close != nullptr) {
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
    if (TextField* field = statusField.get(); field != nullptr) {
        field->setText(text);
        placeBelow(*field, MenuWindowFrame::contentTop(*this));
    }
}

void MultiplayerWindow::refreshPlayers()
{
    if (TextField* field = playersField.get(); field != nullptr) {
        field->setText(getPlayerNames());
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
