// WorldReset: one reset of every process-wide piece of world state, for a new game state and
// for tests: the deferred deletion list (its blocks are deleted), the search-node pool, the
// serial counter, generator B, the hooks, the destruction-effect switch and the factory's log.
#pragma once

void resetWorldState();
