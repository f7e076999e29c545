// Placeholder until built.
#include "documents/windows/brDokPrzeglad.h"

TfrmBrowseDokPrzeglad* DokBrowser() { return nullptr; }
void ShowDokumenty() {}
