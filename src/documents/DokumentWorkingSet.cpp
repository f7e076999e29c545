// Placeholder until built.
#include "documents/DokumentWorkingSet.h"

#include <QStringList>
#include <stdexcept>

TDokumentIds& DokumentIds()
{
    static TDokumentIds ids;
    return ids;
}
bool LoadDokumentHeader(int, bool) { throw std::logic_error("LoadDokumentHeader"); }
void LoadDokument(int, bool, bool) { throw std::logic_error("LoadDokument"); }
void RefreshRozrachVisible() {}
void ClearDokumentWorkingSet() {}
bool SaveDokumentRozrach() { throw std::logic_error("SaveDokumentRozrach"); }
QStringList RozrachIdClauses(const std::set<int>&) { return {}; }
