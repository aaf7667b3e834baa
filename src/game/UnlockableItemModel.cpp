/*
 * Registers the unlockable item's data asset type with the engine.
 */
#include "game/UnlockableItemModel.h"

#include "platform/core/TypeRegistry.h"

MARIONETTE_REGISTER_DATA_ASSET(game::UnlockableItemModel)
