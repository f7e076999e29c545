#pragma once

// Fills the slots of the documents engine (the posting check).
void registerDocumentsServices();
