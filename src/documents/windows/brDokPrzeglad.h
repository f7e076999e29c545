// The document browser "Dokumenty - [ Przeglądanie i księgowanie ]".
#pragma once

class TfrmBrowseDokPrzeglad;

// The open browser, or nullptr.
TfrmBrowseDokPrzeglad* DokBrowser();
// Opens the browser as an MDI child, or brings the open one to the front.
void ShowDokumenty();
