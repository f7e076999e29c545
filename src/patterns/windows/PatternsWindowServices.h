#pragma once

// Fills the slots of the posting pattern windows.
void registerPatternsWindowServices();
