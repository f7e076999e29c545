#pragma once

// Fills the slots of the declarations engine.
void registerDeclarationsServices();
