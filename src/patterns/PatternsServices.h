#pragma once

// Fills the slots of the posting patterns engine.
void registerPatternsServices();
