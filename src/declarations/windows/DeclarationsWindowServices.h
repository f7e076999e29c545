#pragma once

// Fills the slots of the declaration windows.
void registerDeclarationsWindowServices();
