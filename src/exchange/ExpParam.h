// The options of an export run from a sibling module, kept per source module in
// the user's export.ini (profile folder of the administration module). The run
// reads the stored values (Ustawienia); the dialog "Eksport danych" edits a copy
// and hands it back only when confirmed, so a cancelled edit never reaches a run.
#pragma once

#include <QDate>
#include <QString>

#include <functional>

struct TExpUstawienia
{
    // Stored.
    int DataPodat = 0;          // WH VAT date: 0 the payment document, 1 the goods-issue document
    bool UsunZera = true;       // leading zeros off the source document numbers
    bool OznaczZaks = true;     // mark source documents booked
    bool OznaczZaksPx = true;   // the same for the register export (module 6)
    bool Sortuj = true;         // sort the rows before they are entered
    bool RaportSave = true;     // save the report as RTF after the module routine
    bool RaportShow = true;     // show the report at the end
    QString RaportFile;         // the report file
    int KonwersjaLiter = 3;     // 0 plain letters, 1 Mazovia, 2 code page 852, 3 unchanged
    int SortKolejnosc = 0;      // 0 by NR_DOWODU, 1 by DATA_WPROW
    int TypDatyYWEtat = 0;      // 0 first day, 1 last day of the list's month, 2 the list's date, 3 DataYWEtat
    QDate DataYWEtat;
    int TypDatyYWZlec = 2;      // 0 first day, 1 last day, 2 the bill's date, 3 DataYWZlec
    QDate DataYWZlec;
    // Kept only while the object lives.
    bool UseDataWprow = false;  // a booking date replacing the documents' dates
    QDate DataWprow;
    bool KontoZNip = false;     // analytic contractor accounts from the NIP

    // The defaults (both dates today, the report file in the user's data folder).
    static TExpUstawienia Domyslne();
};

class TExpParam
{
public:
    explicit TExpParam(const QString& User);

    QString User() const { return user_; }
    // The section of a module ("EXPORT_WH", ...); empty for other numbers.
    static QString Sekcja(int Modul);
    // The default report file: "ZomuOrbit_ExpRpt.rtf" in the user's data folder.
    static QString DomyslnyPlikRaportu();
    // The file's path for the user; empty when it cannot be built (or the
    // identifier would leave the profile folder).
    QString IniPath() const;

    // Fills Ustawienia from the module's section (defaults when the file or a key
    // is missing); the three settings that are not stored keep their values.
    void Load(int Modul);
    // Writes the module's section; false when the file could not be written.
    bool Save(int Modul);

    // The dialog (windows): edits a copy for the module; on confirmation the copy
    // becomes Ustawienia and is saved. True when confirmed.
    bool Edit(int Modul, bool Flag, int Firma);
    // Set by the windows layer; empty: Edit confirms nothing.
    static std::function<bool(TExpParam& Param, TExpUstawienia& Edytowane, int Modul, bool Flag, int Firma)>& EditHook();

    // The firm parameter "NIP_KONTRAH" of this program's firm Firma is "T".
    static bool NipKontrah(int Firma);

    TExpUstawienia Ustawienia = TExpUstawienia::Domyslne();
    int EditModul = 0, EditFirma = 0;
    bool EditFlag = false;

    int GetKonwersjaLiter() const { return Ustawienia.KonwersjaLiter; }
    bool GetRaportSave() const { return Ustawienia.RaportSave; }
    bool GetRaportShow() const { return Ustawienia.RaportShow; }
    QString GetRaportFile() const { return Ustawienia.RaportFile; }
    bool GetUseDataWprow() const { return Ustawienia.UseDataWprow; }
    QDate GetDataWprow() const { return Ustawienia.DataWprow; }
    bool GetUsunZera() const { return Ustawienia.UsunZera; }
    int GetDataPodat() const { return Ustawienia.DataPodat; }
    bool GetOznaczZaksiegowane() const { return Ustawienia.OznaczZaks; }
    bool GetKontoZNip() const { return Ustawienia.KontoZNip; }
    bool GetOznaczZaksiegowanePX() const { return Ustawienia.OznaczZaksPx; }
    bool GetSortuj() const { return Ustawienia.Sortuj; }
    int GetSortKolejnosc() const { return Ustawienia.SortKolejnosc; }
    int GetTypDatyYWEtat() const { return Ustawienia.TypDatyYWEtat; }
    QDate GetDataYWEtat() const { return Ustawienia.DataYWEtat; }
    int GetTypDatyYWZlec() const { return Ustawienia.TypDatyYWZlec; }
    QDate GetDataYWZlec() const { return Ustawienia.DataYWZlec; }

private:
    QString user_;
};
