#pragma once

// Fills the slots of the settlements engine.
void registerSettlementsServices();
