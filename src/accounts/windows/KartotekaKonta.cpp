#include "accounts/windows/KartotekaKonta.h"

// Placeholders until the routines are built.
void AddKartotekaToPlanKont(db::Dataset&, db::Dataset&, int, int) {}
void AddKartotekaKonta(QStringList&, db::Dataset&, db::Dataset*, bool, int, int) {}
bool CanAddKartoteka(db::Dataset&, int&, int&) { return false; }
void ShowKontrahUpd(int) {}
QString SelectKontoKartoteki(int, int, const QString&, bool, const QString&) { return {}; }
