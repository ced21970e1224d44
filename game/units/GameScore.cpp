#include "game/units/GameScore.h"

GameScore::GameScore()
{
    className = "GameScore";
}

bool GameScore::isEqual(const GameScore& other) const
{
    return firstText == other.firstText && firstNumber == other.firstNumber && secondText == other.secondText
        && secondNumber == other.secondNumber;
}

const GameScore& emptyGameScore()
{
    // Never changed, so nothing needs resetting; never destroyed, so late readers find it.
    static const auto* score = new GameScore();
    return *score;
}
