#pragma once

// Fills the slots of the data exchange engine.
void registerExchangeServices();
