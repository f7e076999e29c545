// The main window's command "Eksportuj kartoteki i dokumenty do Zomu Vanta QZ":
// closes the inner windows, asks where to write, runs the migration
// (exchange/MigracjaQZ.h), shows the documents' log when it has warnings and
// the closing message.
#pragma once

void EksportDoVanta();
