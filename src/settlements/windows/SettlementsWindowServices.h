#pragma once

// Fills the slots of the settlements windows.
void registerSettlementsWindowServices();
