// GameScore: a small value record of two numbers and two texts with an equality test.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>

class GameScore : public Object {
public:
    GameScore();

    // True when firstText, firstNumber, secondText and secondNumber all equal the other
    // record's, compared in that order (texts byte for byte, lengths included).
    virtual bool isEqual(const GameScore& other) const;

    int32_t firstNumber = 0;
    int32_t secondNumber = 0;
    std::string firstText;
    std::string secondText;
};

// The empty record kept for the commander module for the life of the process (read by none).
const GameScore& emptyGameScore();
