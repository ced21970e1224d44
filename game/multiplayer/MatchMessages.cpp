#include "game/multiplayer/MatchMessages.h"

void sendMatchMessage(int32_t code, bool reliable)
{
    (void)code;
    (void)reliable;
}

void receiveMatchMessage(DataEvent* event)
{
    (void)event;
}
