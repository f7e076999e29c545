// Placeholder until built.
#include "documents/windows/edDokument.h"

int EditDokument(int&, int, QChar, QChar) { return 2; }
