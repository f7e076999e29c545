#pragma once

// Fills the slots of the document windows: the editor, the browser.
void registerDocumentsWindowServices();
