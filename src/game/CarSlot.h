// What the level flow hands a car before it is created from its template: its model number,
// its role in the run and its slot on the race display's position bar. The car controller
// derives from it, so the level flow can set these without knowing the car's own class.
#pragma once

#include "game/GameTypes.h"

class CarSlot {
public:
    virtual ~CarSlot() = default;

    int carNr = 1;
    carTypes carType = carTypes::Player;
    // Bots 0 to 4 in the order their templates finish loading, the player 5. Outside a race
    // a ghost with a controller may get a higher number: the position bar ignores it.
    int botNr = 0;
};
