// The session's current firm: identity, seat, bank, offices, registry data and
// tax options read from the administration database's firm table, used by the
// headers of declarations and printouts. It also runs the firm chooser over the
// firms kept in a module, optionally only those where the user has rights.
#pragma once

#include "app/ZoRegistry.h"

#include <QDate>
#include <QString>

class TUMConnect;

class TZoFirm
{
public:
    TZoFirm(TZoRegistry* registry, TUMConnect* connection); // neither owned

    void Assign(const TZoFirm& other);

    // 1 read, -1 not found ("UM_0080"), -2 no access ("UM_0030"), -8 read error.
    int LoadFirm(int firmId);
    // The chooser (services::appWindows().chooseFirm); results:
    //   1 chosen and read, 0 cancelled, -1/-2 not found / database unreadable,
    //   -3 no chooser window, -4 no firm in the module, -5 no firm and the
    //   user wants the administration program, -6 no firm with the user's rights,
    //   -7 the same and the user wants the administration program, -8 the chosen
    //   firm cannot be read, -9 the same and the user wants the administration program.
    int ChooseFirm(TZoModule module, bool offerAdministration);
    int ChooseUserFirm(TZoModule module, int userId, bool offerAdministration);

    bool IsNaturalPerson() const { return Rodzaj == 1; }

    // The module mask of the chooser: 20 characters '_' with '1' at the module's number.
    static QString ModuleMask(TZoModule module);

    // identity
    int ID = 0;
    int Numer = 0;
    int Rodzaj = 0;
    QString NazwaPelna, NazwaSkrocona, NIP, REGON, KodEKD, KodDokumentu, SeriaDokumentu, PESEL, Nazwisko,
        ImiePierwsze;
    QDate DataUrodzenia, DataRozpoczeciaDzial;
    // seat
    QString Panstwo, Wojewodztwo, Powiat, Gmina, Ulica, Dom, Lokal, KodPocztowy, Miejscowosc, Poczta,
        SkrytkaPocztowa, Telefon, Teleks, Faks;
    // bank
    QString BankNazwa, BankOddzial, BankUlica, BankDom, BankKodPocztowy, BankMiasto, BankRachunek;
    // tax office
    QString USNazwa;
    int USNumer = 0;
    QString USUlica, USDom, USKodPocztowy, USMiasto, USBankNazwa, USKonto_CIT, USKonto_VAT, USKonto_PIT,
        USKonto_DJB, USKonto_IND, KOD_US;
    // social insurance office
    QString ZUSNazwa, ZUSOddzial, ZUSAdres, ZUSKodPocztowy, ZUSMiasto, ZUSTelefon, ZUSNKP, ZUSBankNazwa,
        ZUSRachunek;
    // registry
    QString OrganRejestrowy, NazwaRejestru;
    QDate DataRejestracji;
    QString NumerRejestru;
    // tax options
    int PodatkiTyp = 0;
    QString Dzialy;
    int OpcjePX = 0, PlatnikVat = 0, CzySpolka = 0, MetodaKasowa = 0, RozlKwartalne = 0, RyczaltKwart = 0;
    // owner
    QString Wlasc_Panstwo, Wlasc_Wojewodztwo, Wlasc_Powiat, Wlasc_Gmina, Wlasc_Miejscowosc, Wlasc_Ulica,
        Wlasc_Dom, Wlasc_Lokal, Wlasc_KodPocztowy, Wlasc_Poczta, Wlasc_Telefon, Wlasc_Faks;
    // other
    int LogoId = 0;
    // composed when read
    QString Adres;      // the firm's address line (100)
    QString WlascAdres; // the owner's address line (100), empty without the owner's address

    // "%s %s %s %s %s": postcode, town, street ("ul. " added unless it holds
    // "ul." or "pl."), house, flat ("m." + flat when given); cut to 100.
    static QString AddressLine(const QString& kodPocztowy, const QString& miejscowosc, const QString& ulica,
                               const QString& dom, const QString& lokal);

private:
    struct Row;
    int choose(TZoModule module, int userId, bool restricted, bool offerAdministration);

    TZoRegistry* registry_;
    TUMConnect* connection_;
};

// The session's firm, made by start-up (nullptr before).
extern TZoFirm* ZoFirm;
