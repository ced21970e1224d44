// RecordObjectBytes: reads the object part of a lockstep record made from raw bytes, for a
// seeded squad battle: no object, a unit that may be gone, or a block or face (the bare face
// kind, the six faces and one past them) at a cell of the battle's grid whose block may be
// missing. The squad-order and commander-record fuzz targets read their records' objects so.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/world/Block.h"
#include "tests/game/units/SquadBattle.h"

#include <cstdint>
#include <vector>

namespace recordbytes {

// An id that names nothing in the battle.
inline constexpr std::int32_t goneId = 987654;

// Picks one of the ids, or (one time in list size + 1) an id that names nothing.
inline std::int32_t pick(const std::vector<std::int32_t>& ids, std::uint8_t selector)
{
    const std::size_t index = selector % (ids.size() + 1);
    return index < ids.size() ? ids[index] : goneId;
}

// The object kind, id and cell from bytes 3 to 7: byte 3 the kind (and the face), bytes 4 to 6
// the cell (byte 4 also picks the unit), byte 7 the block id, which is the id of the block at
// the cell when that block exists and the byte's `ownIdBit` is clear.
inline void readObject(
    ActionRecord& record, const std::uint8_t* bytes, const squadbattle::Battle& battle, std::uint8_t ownIdBit)
{
    const std::uint8_t x = static_cast<std::uint8_t>(bytes[4] % squadbattle::WIDTH);
    const std::uint8_t y = static_cast<std::uint8_t>(bytes[5] % squadbattle::HEIGHT);
    const std::uint8_t z = static_cast<std::uint8_t>(bytes[6] % squadbattle::DEPTH);
    const Block* block = battle.terrain->blockAt(x, y, z);
    const std::int32_t blockId = block != nullptr && (bytes[7] & ownIdBit) == 0 ? block->id : bytes[7];
    switch (bytes[3] % 4) {
    case 0:
        record.objectKind = ActionKind::none;
        break;
    case 1:
        record.objectKind = ActionKind::unit;
        record.objectId = pick(battle.unitIds, bytes[4]);
        break;
    case 2:
        record.objectKind = ActionKind::block;
        record.objectId = blockId;
        break;
    default:
        // 13 to 20: the bare face kind, the six faces and one past them.
        record.objectKind = static_cast<std::uint8_t>(ActionKind::face + bytes[3] / 4 % 8);
        record.objectId = blockId;
        break;
    }
    record.objectX = x;
    record.objectY = y;
    record.objectZ = z;
}

} // namespace recordbytes
