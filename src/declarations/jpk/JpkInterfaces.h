// The interfaces of the JPK contract with the outside e-filing library: what the
// program implements for the library (the data provider, the file register, the
// settings service, the data sources, the declaration-part lookup and the tools)
// and the library's status object it reads. Slots keep the library's order;
// slots 0 to 2 are IUnknown's. Streams are QIODevice objects; the caller owns them.
#pragma once

#include "declarations/jpk/JpkRekordy.h"
#include "plugins/ZxUnknown.h"

#include <QString>
#include <QVariant>
#include <QVector>

// Declares the abstract classes through which the program and the library call each other by
// position in the virtual table. IZxJPKDane is the hub: its getters hand out the settings, file,
// currency, data source and declaration objects through ZxPtr out-parameters, and its own slots
// keep the file register. The sources work as cursors, with an opening call and then a call that
// takes one record by reference at a time. Results of a sending come the other way, as an
// IZxJPKStatusWysylki passed in to be read.
class QIODevice;

// File categories of the register, the file names and the library's requests.
namespace KategoriaJPK {
// These values are also the case labels of NazwaKategoriiJPK, which writes them as plain numbers.
// The codes 3 to 7 have no name here and throw there, so a new category has to be added in both
// places.
constexpr std::uint8_t Brak = 0;
constexpr std::uint8_t KR = 1;
constexpr std::uint8_t VAT = 2;
constexpr std::uint8_t V7M = 8;
constexpr std::uint8_t V7K = 9;
} // namespace KategoriaJPK

// IZxJPKDane names these types in its parameters before their definitions follow. References to
// ZxPtr of a type only declared so far are enough for that.
class IZxJPKAdmin;
class IZxPliki;
class IZxJPKWaluty;
class IZxJPKZrodloEVAT;
class IZxJPKDaneKR;
class IZxJPKDeklaracje;

// The library's status object of one sending (its slots 5 to 12).
class IZxJPKStatusWysylki : public virtual IUnknown
{
public:
    // The identifier is what an interface query compares, so both sides must hold the same value.
    // An interface with a changed slot order under an old identifier would still be found, and
    // then called wrongly.
    static constexpr QUuid IID = ZxGuid("{5E0B2D11-6C0A-4F3B-9D0E-2A6B1C7D9E41}");
    // The two reserved slots hold places 3 and 4, so that GetStatus stays at 5. Removing one would
    // make each later call land on its neighbour.
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual std::uint8_t GetStatus() = 0;                        // slot 5
    // A day number with the time as its fraction: 1.5 is noon on 31-12-1899.
    virtual double GetDataWyslania() = 0;                        // slot 6
    virtual void GetNumerReferencyjny(TZxShortText<255>& T) = 0; // slot 7
    virtual double GetDataZmianyStatusu() = 0;                   // slot 8
    virtual void GetKodStatusu(TZxShortText<255>& T) = 0;        // slot 9
    virtual void GetOpisStatusu(TZxShortText<255>& T) = 0;       // slot 10
    virtual QIODevice* GetKomunikaty() = 0;                      // slot 11
    virtual QIODevice* GetUPO() = 0;                             // slot 12
};

// The order of declaration is the contract here: a method put in the middle or taken out shifts
// all the slots after it. A new method can only go after slot 33 without moving the others.
class IZxJPKDane : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{76D41448-D3FB-4934-9F41-7473A57E8426}");
    virtual void GetAdmin(ZxPtr<IZxJPKAdmin>& Admin) = 0;                     // 3
    virtual void GetPliki(ZxPtr<IZxPliki>& Pliki) = 0;                        // 4
    virtual std::int32_t GetWersjaDostawcy() = 0;                             // 5
    virtual void GetDaneFirmy(TZxJPKFirma& F) = 0;                            // 6
    virtual void GetFirma(TZxJPKFirma& F) = 0;                                // 7
    virtual void GetWaluty(ZxPtr<IZxJPKWaluty>& W) = 0;                       // 8
    // The five sources here and the one at slot 16 are typed as bare IUnknown, yet must stay
    // declared: they keep GetZrodloVat at 14 and GetZrodloKR at 17.
    virtual void GetZrodloNieobslugiwane1(ZxPtr<IUnknown>& Z) = 0;            // 9
    virtual void GetZrodloNieobslugiwane2(ZxPtr<IUnknown>& Z) = 0;            // 10
    virtual void GetZrodloNieobslugiwane3(ZxPtr<IUnknown>& Z) = 0;            // 11
    virtual void GetZrodloNieobslugiwane4(ZxPtr<IUnknown>& Z) = 0;            // 12
    virtual void GetZrodloNieobslugiwane5(ZxPtr<IUnknown>& Z) = 0;            // 13
    virtual void GetZrodloVat(ZxPtr<IZxJPKZrodloEVAT>& Z) = 0;                // 14
    // Has the same interface type as slot 14, so a caller reads both VAT sources with the same
    // code and only the object behind them differs.
    virtual void GetZrodloVat7(ZxPtr<IZxJPKZrodloEVAT>& Z) = 0;               // 15
    virtual void GetZrodloNieobslugiwane6(ZxPtr<IUnknown>& Z) = 0;            // 16
    virtual void GetZrodloKR(ZxPtr<IZxJPKDaneKR>& Z) = 0;                     // 17
    // P is a non-const reference, so the implementation can change the caller's record during the
    // call.
    virtual bool DodajPlik(TZxJPKPlik& P, QIODevice* Tresc) = 0;              // 18
    virtual bool UsunPlik(std::int32_t Id) = 0;                               // 19
    virtual bool GetPlik(std::int32_t Id, TZxJPKPlik& P) = 0;                 // 20
    virtual bool ZmienPlik(std::int32_t Id, TZxJPKPlik& P) = 0;               // 21
    // This slot and the next two take the target stream from the caller, unlike the status object,
    // whose GetKomunikaty and GetUPO return a stream of their own.
    virtual bool GetTrescPliku(std::int32_t Id, QIODevice* S) = 0;            // 22
    virtual bool GetKomunikaty(std::int32_t Id, QIODevice* S) = 0;            // 23
    virtual bool GetUPO(std::int32_t Id, QIODevice* S) = 0;                   // 24
    virtual bool ZapiszWyslanie(std::int32_t Id, IZxJPKStatusWysylki* W) = 0; // 25
    virtual bool ZapiszStatus(std::int32_t Id, IZxJPKStatusWysylki* W) = 0;   // 26
    // Carries as separate arguments what slot 26 reads from a status object, but without the
    // sending date and the reference number, for which there is no parameter.
    virtual bool ZapiszStatusPliku(std::int32_t Id, std::uint8_t Status, double DataZmiany,
                                   const TZxShortText<255>& Kod, const TZxShortText<255>& Opis,
                                   QIODevice* Komunikaty, QIODevice* UPO) = 0; // 27
    virtual void GetNazwaSystemu(QString& Nazwa) = 0;                          // 28
    virtual std::int32_t GetMaxCelZlozenia(std::uint8_t K, std::int32_t Wersja,
                                           const TZxJPKOkres& O) = 0; // 29
    virtual std::int32_t GetWersjaSystemowa(std::uint8_t K, std::int32_t Wersja,
                                            const TZxJPKOkres& O) = 0;    // 30
    // QVector and QString cross this boundary as C++ objects, not as fixed layouts like the
    // records, so both sides need binary-compatible Qt builds.
    virtual void GetIdentyfikatoryPlikow(QVector<std::int32_t>& Ids) = 0; // 31
    virtual void GetDeklaracje(ZxPtr<IZxJPKDeklaracje>& D) = 0;           // 32
    virtual void GetBrak(ZxPtr<IUnknown>& B) = 0;                         // 33
};

// A cursor over register files: Otworz chooses them, Nastepny takes one record at a time and
// Zamknij ends the pass. Nastepny gets no key, so the position lives in the object, and two loops
// over one instance would disturb each other.
class IZxPliki : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{4160B867-2962-4BFB-BFC8-CD0E575B9E53}");
    // The last parameter has to stay even where an implementation does nothing with it, since the
    // library passes four arguments.
    virtual bool Otworz(std::uint8_t K, std::int32_t Od, std::int32_t Do, std::int32_t Ignorowany) = 0; // 3
    virtual double GetNastepnyKoniecOkresu(std::uint8_t K) = 0;                                         // 4
    virtual void GetKontakt(std::uint8_t K, std::int32_t Ignorowany, TZxShortText<255>& Email,
                            TZxShortText<255>& Telefon) = 0; // 5
    virtual bool Nastepny(TZxJPKPlik& P) = 0;                // 6
    virtual std::int32_t GetFiltr(TZxShortText<255>& F) = 0; // 7
    virtual void Zamknij() = 0;                              // 8
};

// The same open and next pattern as IZxPliki, but without a closing slot, so a pass has no
// explicit end and a new one begins with Otworz.
class IZxJPKWaluty : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{32B7F281-367D-4C4D-9FCF-8E3E7620D6FF}");
    virtual bool Otworz() = 0;                  // 3
    virtual bool Nastepny(TZxJPKWaluta& W) = 0; // 4
};

// Reached through slot 18 of IZxJPKAdmin. The texts hold at most 255 bytes each, and setBytes cuts
// a longer one at that length.
class IZxHttpProxyParamsSupplier : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{C51F5533-2E38-41B0-8313-A045D7EE8948}");
    virtual bool GetParametry(std::int32_t Ignorowany, TZxShortText<255>& Host, std::uint16_t& Port,
                              TZxShortText<255>& Uzytkownik, TZxShortText<255>& Haslo) = 0; // 3
};

class IZxJPKAdmin : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{0BB29250-7DBD-4F7E-B82C-F50E3E889BAD}");
    // IdOkna is the key shared by slots 3 to 5: settings are saved, removed and read back under
    // the same number.
    virtual void ZapiszUstawienia(QIODevice* S, std::int32_t IdOkna) = 0;     // 3
    virtual void UsunUstawienia(std::int32_t IdOkna) = 0;                     // 4
    virtual void WczytajUstawienia(QIODevice* S, std::int32_t IdOkna) = 0;    // 5
    virtual std::uint8_t GetRodzajSystemu() = 0;                              // 6
    virtual void PustaOperacja() = 0;                                         // 7
    virtual void GetPodmiot(TZxJPKPodmiot& P) = 0;                            // 8
    // Limited to 32 bytes here, while the method of the same name in IZxJPKDane gives a QString
    // with no such limit.
    virtual void GetNazwaSystemu(TZxShortText<32>& Nazwa) = 0;                // 9
    // The numbers in the five names run in step with the slots: slot = number - 118, so 128 is at
    // 10 and 132 at 14.
    virtual bool MaPrawo128() = 0;                                            // 10
    virtual bool MaPrawo129() = 0;                                            // 11
    virtual bool MaPrawo130() = 0;                                            // 12
    virtual bool MaPrawo131() = 0;                                            // 13
    virtual bool MaPrawo132() = 0;                                            // 14
    virtual quintptr GetUchwytAplikacji() = 0;                                // 15
    // An exception to the rule that the caller owns streams: deleting this one would leave the
    // service with a dangling pointer.
    virtual QIODevice* GetIkona() = 0;                                        // 16, owned by the service
    virtual bool CzySerwerProdukcyjny() = 0;                                  // 17
    virtual void GetParametryProxy(ZxPtr<IZxHttpProxyParamsSupplier>& P) = 0; // 18
    virtual void GetFolderProgramu(QString& Folder) = 0;                      // 19
    virtual std::int32_t InicjujFiltr(std::uint8_t* Filtr) = 0;               // 20
    virtual bool CzyOpcja(const QString& Nazwa) = 0;                          // 21
};

// A shared base of the VAT and ledger sources. Its one method takes slot 3, which is why both
// derived interfaces start counting at 4; a second method here would shift both.
class IZxJPKZrodloDanychRokObrotowy : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{87AC37EC-8A58-4550-850C-C25710C9DD22}");
    virtual bool SprawdzZakres(const TZxJPKOkres& O, TZxShortText<255>& Pole,
                               TZxShortText<255>& Komunikat) = 0;
};

// Sales and purchases are two separate passes, each with its own opening call and row type. The
// bounds are day numbers: January 2024 is 45292 to 45322.
class IZxJPKZrodloEVAT : public virtual IZxJPKZrodloDanychRokObrotowy
{
public:
    static constexpr QUuid IID = ZxGuid("{708523E4-0192-4FC8-93DA-68DA05ECA17E}");
    virtual bool OtworzSprzedaz(double DataOd, double DataDo) = 0; // 4
    virtual bool NastepnaSprzedaz(TZxJPKWierszSprzedazy& R) = 0;   // 5
    virtual bool OtworzZakup(double DataOd, double DataDo) = 0;    // 6
    virtual bool NastepnyZakup(TZxJPKWierszZakupu& R) = 0;         // 7
};

// A set-like list of numbers: cleared, filled one by one, then asked for a member. Wartosci is the
// program's own addition and stands last so that slots 3 to 5 keep their places.
class IZxJPKRejestrVatSlownik : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{B65B2583-1A46-4805-AA96-6B39180308F1}");
    virtual void Wyczysc() = 0;                   // 3
    virtual void Dodaj(std::int32_t V) = 0;       // 4
    virtual bool Zawiera(std::int32_t V) = 0;     // 5
    virtual QVector<std::int32_t> Wartosci() = 0; // ours: the numbers in order
};

// Fetches number lists by an integer Klucz, instead of carrying lists of varying length inside the
// fixed-size rows.
class IZxJPKDaneEVAT : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{8802D0A4-1B39-4214-AEA4-44E22AA70753}");
    virtual bool GetGTU(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S) = 0;       // 3
    virtual bool GetProcedury(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S) = 0; // 4
};

// UstawOkres has to come first, because the opening calls take no dates and can only use the
// period set before. Entries are opened for one document at a time, by its number, so reading them
// all means a loop over documents with a loop over entries inside it.
class IZxJPKDaneKR : public virtual IZxJPKZrodloDanychRokObrotowy
{
public:
    static constexpr QUuid IID = ZxGuid("{D76EEBB1-F2DF-4523-801B-C2D07B6D26DF}");
    virtual void UstawOkres(double DataOd, double DataDo) = 0; // 4
    virtual bool OtworzKonta() = 0;                            // 5
    virtual bool NastepneKonto(TZxJPKKonto& R) = 0;            // 6
    virtual bool OtworzDokumenty(std::int32_t& Liczba) = 0;    // 7
    virtual bool NastepnyDokument(TZxJPKDokument& R) = 0;      // 8
    virtual bool OtworzZapisy(std::int32_t IdDok) = 0;         // 9
    virtual bool NastepnyZapis(TZxJPKZapis& R) = 0;            // 10
};

class IZxJPKDeklaracjaZalaczniki : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{11A8BA37-BE83-4D09-96FB-CF140634D252}");
    virtual std::int32_t GetLiczba() = 0;                                   // 3
    // The attachment comes as bare IUnknown, so the caller has to query it for the interface it
    // needs.
    virtual void GetZalacznik(std::int32_t Indeks, ZxPtr<IUnknown>& Z) = 0; // 4
};

class IZxJPKDeklaracja : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{0AF903E7-87F1-4C24-9B78-A4804D1B5DB1}");
    virtual void GetOpis(QString& Opis) = 0;                              // 3
    // The field is chosen by name and the value comes as QVariant, so one slot serves fields of
    // different types, and a new field needs no new slot.
    virtual void GetWartosc(const QString& Pole, QVariant& V) = 0;        // 4
    virtual void GetZalaczniki(ZxPtr<IZxJPKDeklaracjaZalaczniki>& Z) = 0; // 5
};

// Works in two steps: a search by period fills an Info record, and the ID in that record is then
// what GetDeklaracja takes to give the declaration object.
class IZxJPKDeklaracje : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{E8550D2B-8D3C-4F5E-A352-424F59D57926}");
    virtual void Znajdz(const TZxJPKOkres& O, TZxJPKDeklaracjaInfo& Info) = 0;            // 3
    virtual int ZnajdzZKomunikatem(const TZxJPKOkres& O, TZxJPKDeklaracjaInfo& Info) = 0; // 4
    virtual void GetDeklaracja(std::int32_t ID, ZxPtr<IZxJPKDeklaracja>& D) = 0;          // 5
};

// ID and Rodzaj together say which sending is meant, so clearing must use the same pair as saving
// did. The reference number travels inside the record when saving, but as a QString when clearing.
class IZxJPKNarzedzia : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{21B9D745-D221-4D9E-878C-77648304E781}");
    virtual bool CzyDostepne() = 0;                                                                 // 3
    virtual void Zakoncz() = 0;                                                                     // 4
    virtual void ZapiszWysylke(std::int32_t ID, std::int32_t Rodzaj, const TZxJPKWysylka& W) = 0;   // 5
    virtual void WyczyscWysylke(std::int32_t ID, std::int32_t Rodzaj, const QString& NumerRef) = 0; // 6
};

// The library's JPK window: slot 3 runs it.
class IZxJPKOkno : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{9A3F6C2E-41B7-4D85-A0C3-7E1F2B6D8C05}");
    virtual void Uruchom() = 0; // 3
};
