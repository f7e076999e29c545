#pragma once

// Fills the slots of the data exchange windows: the main window's and the browsers' exchange commands.
void registerExchangeWindowServices();
