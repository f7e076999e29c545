// The data of the electronic financial statement: the balance sheet and the
// profit and loss statement of a period as two ordered lists of position records,
// the fixed arithmetic of the statement layouts, and the in-memory text files the
// writer fills. The records keep the binary layout the statement's exporter units
// were written against (sizes and offsets asserted below), and the interfaces keep
// their operations in the order those units call them; reference counting is
// std::shared_ptr's.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace db {
class Database;
}

// A length-prefixed text of at most N characters (Windows-1250 bytes), N + 1 bytes.
template <int N> struct TZxKrotkiTekst
{
    uint8_t Dlugosc;
    char Znaki[N];

    void Set(const QString& Text);
    QString Get() const;
};

#pragma pack(push, 1)
struct TZxESFDaneFirmy
{
    TZxKrotkiTekst<100> Nazwa;
    TZxKrotkiTekst<30> Wojewodztwo;
    TZxKrotkiTekst<30> Powiat;
    TZxKrotkiTekst<40> Gmina;
    TZxKrotkiTekst<40> Ulica;
    TZxKrotkiTekst<40> Miejscowosc;
    TZxKrotkiTekst<10> Dom;
    TZxKrotkiTekst<10> Lokal;
    TZxKrotkiTekst<10> KodPocztowy;
    TZxKrotkiTekst<40> Poczta;
    TZxKrotkiTekst<10> KodPKD;
    TZxKrotkiTekst<25> NIP;
    TZxKrotkiTekst<10> KRS;
    TZxKrotkiTekst<2> KodKraju;
};
#pragma pack(pop)

struct TZxESFPozycja
{
    int32_t Id;
    int32_t Numer;
    int32_t NumerRodzica; // -1 for a root
    int32_t NumerWyswietlany;
    TZxKrotkiTekst<255> Nazwa;
    double KwotaPoprzednia;
    double KwotaBiezaca;
    uint8_t Sumowana;
    uint8_t Wypelnienie[7];
};

struct TZxESFZmianaKwot
{
    int32_t Numer;
    int32_t Wypelnienie;
    double KwotaPoprzednia;
    double KwotaBiezaca;
};

struct TZxESFNaglowek
{
    uint8_t RodzajJednostki;
    uint8_t Odbiorca;
    uint8_t Jednostki;
    uint8_t Wypelnienie[5];
    double DataSporzadzenia; // day numbers (day 0 = 30-12-1899); -1 not given
    double DataOd;
    double DataDo;
};

static_assert(sizeof(TZxESFPozycja) == 296);
static_assert(offsetof(TZxESFPozycja, Numer) == 4);
static_assert(offsetof(TZxESFPozycja, NumerRodzica) == 8);
static_assert(offsetof(TZxESFPozycja, NumerWyswietlany) == 12);
static_assert(offsetof(TZxESFPozycja, Nazwa) == 16);
static_assert(offsetof(TZxESFPozycja, KwotaPoprzednia) == 272);
static_assert(offsetof(TZxESFPozycja, KwotaBiezaca) == 280);
static_assert(offsetof(TZxESFPozycja, Sumowana) == 288);
static_assert(sizeof(TZxESFZmianaKwot) == 24);
static_assert(offsetof(TZxESFZmianaKwot, KwotaPoprzednia) == 8);
static_assert(offsetof(TZxESFZmianaKwot, KwotaBiezaca) == 16);
static_assert(sizeof(TZxESFNaglowek) == 32);
static_assert(offsetof(TZxESFNaglowek, DataSporzadzenia) == 8);
static_assert(offsetof(TZxESFNaglowek, DataOd) == 16);
static_assert(offsetof(TZxESFNaglowek, DataDo) == 24);
static_assert(sizeof(TZxESFDaneFirmy) == 411);
static_assert(offsetof(TZxESFDaneFirmy, Wojewodztwo) == 101);
static_assert(offsetof(TZxESFDaneFirmy, Powiat) == 132);
static_assert(offsetof(TZxESFDaneFirmy, Gmina) == 163);
static_assert(offsetof(TZxESFDaneFirmy, Ulica) == 204);
static_assert(offsetof(TZxESFDaneFirmy, Miejscowosc) == 245);
static_assert(offsetof(TZxESFDaneFirmy, Dom) == 286);
static_assert(offsetof(TZxESFDaneFirmy, Lokal) == 297);
static_assert(offsetof(TZxESFDaneFirmy, KodPocztowy) == 308);
static_assert(offsetof(TZxESFDaneFirmy, Poczta) == 319);
static_assert(offsetof(TZxESFDaneFirmy, KodPKD) == 360);
static_assert(offsetof(TZxESFDaneFirmy, NIP) == 371);
static_assert(offsetof(TZxESFDaneFirmy, KRS) == 397);
static_assert(offsetof(TZxESFDaneFirmy, KodKraju) == 408);

// A position added and subtracted: position = sum(Dodawane) - sum(Odejmowane).
struct TZxESFFormula
{
    int32_t Rodzaj = 0;
    std::vector<int32_t> Dodawane;
    std::vector<int32_t> Odejmowane;
};

// A programming error of the statement objects (an unsupported layout, an index
// out of range); its text is the system's.
class EZxESFError : public std::runtime_error
{
public:
    explicit EZxESFError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// ---- kinds --------------------------------------------------------------------------

// Kind codes handed to the writer: balance-sheet version 3 → 4, 4 → 1; P&L variant
// 9 → 11, 10 → 10, 11 → 5; anything else 0.
uint8_t ESFRodzajTB(int WersjaTB);
uint8_t ESFRodzajRZiS(int WariantRW);
// Entity kinds 0 "Inna" … 4 "Instytucja kultury" against the configuration.
bool IsESFKindSupported(int Kind, int WersjaTB, int WariantRW);
bool IsAnyESFKindSupported(int WersjaTB, int WariantRW);
QString ESFKonfiguracjaNiemozliwaText();
QStringList ESFRodzajeJednostek(); // the five names, by index
// Assignments of the balance-sheet version in use (1) or of the P&L variant (2).
// Throws EZxESFError for any other kind.
bool HasStatementAssignments(db::Database& Rok, int Typ, int WersjaTB, int WariantRW);
// Sumowana is false for the listed positions of the layout.
bool IsSumowanaTB(int WersjaTB, int Lp);
bool IsSumowanaRZiS(int WariantRW, int Poz);

// ---- structures ---------------------------------------------------------------------

class IZxESFStrukturaSprawozdaniaTB
{
public:
    static constexpr const char* Guid = "{8AC00A47-62B3-49E2-B976-D3294A33FF4B}";
    virtual ~IZxESFStrukturaSprawozdaniaTB() = default;
    virtual int32_t PierwszyNumerPasywow() const = 0;
    virtual int32_t PierwszyNumerAktywow() const = 0;
    virtual std::vector<int32_t> KorzeniePasywow() const = 0;
    virtual std::vector<int32_t> KorzenieAktywow() const = 0;
};

class TZxESFStrukturaSprawozdaniaTB : public IZxESFStrukturaSprawozdaniaTB
{
public:
    explicit TZxESFStrukturaSprawozdaniaTB(int Wersja) : wersja_(Wersja) {}
    int32_t PierwszyNumerPasywow() const override;
    int32_t PierwszyNumerAktywow() const override { return 1; }
    std::vector<int32_t> KorzeniePasywow() const override;
    std::vector<int32_t> KorzenieAktywow() const override;

private:
    int wersja_;
};

class IZxESFStrukturaSprawozdaniaRZiS
{
public:
    static constexpr const char* Guid = "{37EB40C0-4A30-4B10-BA29-6D917BD73214}";
    virtual ~IZxESFStrukturaSprawozdaniaRZiS() = default;
    virtual TZxESFFormula Formula(int32_t Numer) const = 0;
};

class TZxESFStrukturaSprawozdaniaRZiS : public IZxESFStrukturaSprawozdaniaRZiS
{
public:
    explicit TZxESFStrukturaSprawozdaniaRZiS(int Wariant) : wariant_(Wariant) {}
    TZxESFFormula Formula(int32_t Numer) const override;

private:
    int wariant_;
};

// ---- statements ---------------------------------------------------------------------

// The position list of a statement, by Numer; each record owned by the list.
using TZxESFDrzewo = std::map<int32_t, TZxESFPozycja>;

// IZxESFSprawozdanie and IZxESFSprawozdanieModyfikator share this operation table.
class IZxESFSprawozdanie
{
public:
    static constexpr const char* Guid = "{A914BF67-2429-4517-AF3A-0AF19BA98E7A}";
    static constexpr const char* GuidModyfikator = "{25073B0C-61D6-4DA2-917A-5A7022054B61}";
    virtual ~IZxESFSprawozdanie() = default;
    virtual uint8_t Rodzaj() const = 0;
    virtual void Reset() = 0;
    virtual bool Next(TZxESFPozycja& Pozycja) = 0;
    virtual bool NotEmpty() const = 0;
    virtual void ZmienKwoty(const TZxESFZmianaKwot& Zmiana) = 0;
};
using IZxESFSprawozdanieModyfikator = IZxESFSprawozdanie;

class IZxESFSprawozdanieTB : public IZxESFSprawozdanie
{
public:
    static constexpr const char* GuidTB = "{857F6F97-9F2A-4E66-8287-DB9F8D62F749}";
    virtual int32_t PierwszyNumerPasywow() = 0;
    virtual int32_t PierwszyNumerAktywow() = 0;
    virtual std::vector<int32_t> KorzeniePasywow() = 0;
    virtual std::vector<int32_t> KorzenieAktywow() = 0;
};

class IZxESFSprawozdanieRZiS : public IZxESFSprawozdanie
{
public:
    static constexpr const char* GuidRZiS = "{857F6F97-9F2A-4E66-8287-DB9F8D62F749}";
    virtual TZxESFFormula Formula(int32_t Numer) = 0;
};

// The common part of both statements: kind code, cursor (-1 before the first
// record) and the list (shared with the data object that built it).
template <class Interface> class TZxESFSprawozdanieBase : public Interface
{
public:
    TZxESFSprawozdanieBase(uint8_t Rodzaj, std::shared_ptr<TZxESFDrzewo> Drzewo)
        : rodzaj_(Rodzaj), drzewo_(std::move(Drzewo))
    {
    }
    uint8_t Rodzaj() const override { return rodzaj_; }
    void Reset() override { kursor_ = -1; }
    bool Next(TZxESFPozycja& Pozycja) override
    {
        if (kursor_ >= int32_t(drzewo_->size()) - 1) return false;
        ++kursor_;
        auto it = drzewo_->begin();
        std::advance(it, kursor_);
        Pozycja = it->second;
        return true;
    }
    bool NotEmpty() const override { return !drzewo_->empty(); }
    void ZmienKwoty(const TZxESFZmianaKwot& Zmiana) override
    {
        auto it = drzewo_->find(Zmiana.Numer);
        if (it == drzewo_->end()) return;
        it->second.KwotaPoprzednia = Zmiana.KwotaPoprzednia;
        it->second.KwotaBiezaca = Zmiana.KwotaBiezaca;
    }

protected:
    uint8_t rodzaj_;
    int32_t kursor_ = -1;
    std::shared_ptr<TZxESFDrzewo> drzewo_;
};

class TZxESFSprawozdanieTB : public TZxESFSprawozdanieBase<IZxESFSprawozdanieTB>
{
public:
    using TZxESFSprawozdanieBase::TZxESFSprawozdanieBase;
    int32_t PierwszyNumerPasywow() override { return struktura().PierwszyNumerPasywow(); }
    int32_t PierwszyNumerAktywow() override { return struktura().PierwszyNumerAktywow(); }
    std::vector<int32_t> KorzeniePasywow() override { return struktura().KorzeniePasywow(); }
    std::vector<int32_t> KorzenieAktywow() override { return struktura().KorzenieAktywow(); }

private:
    const IZxESFStrukturaSprawozdaniaTB& struktura();
    std::unique_ptr<IZxESFStrukturaSprawozdaniaTB> struktura_;
};

class TZxESFSprawozdanieRZiS : public TZxESFSprawozdanieBase<IZxESFSprawozdanieRZiS>
{
public:
    using TZxESFSprawozdanieBase::TZxESFSprawozdanieBase;
    TZxESFFormula Formula(int32_t Numer) override;

private:
    std::unique_ptr<IZxESFStrukturaSprawozdaniaRZiS> struktura_;
};

// ---- text files ---------------------------------------------------------------------

class IZxPlikTekstowy
{
public:
    static constexpr const char* Guid = "{DD1CDE9B-D96A-444C-B2F0-C07438D3D1D7}";
    virtual ~IZxPlikTekstowy() = default;
    virtual void Clear() = 0;
    virtual void SetText(const QString& Text) = 0;
    virtual void Add(const QString& Line) = 0;
    virtual int32_t Count() const = 0;
    // Throws EZxESFError "Indeks przekracza rozmiar tablicy." outside the lines.
    virtual QString Line(int32_t Index) const = 0;
};

// Lines of at most 255 characters (a longer one is cut).
class TZxPlikTekstowy : public IZxPlikTekstowy
{
public:
    void Clear() override { lines_.clear(); }
    void SetText(const QString& Text) override;
    void Add(const QString& Line) override { lines_ << Line.left(255); }
    int32_t Count() const override { return int32_t(lines_.size()); }
    QString Line(int32_t Index) const override;

private:
    QStringList lines_;
};

// ---- what the writer reads -----------------------------------------------------------

class IZxESFDaneEksportowane
{
public:
    static constexpr const char* Guid = "{7D666CA1-528D-4D85-9665-B73987E797A4}";
    virtual ~IZxESFDaneEksportowane() = default;
    virtual void Naglowek(TZxESFNaglowek& Out) const = 0;
    virtual void DaneFirmy(TZxESFDaneFirmy& Out) const = 0;
    virtual std::shared_ptr<IZxESFSprawozdanieRZiS> SprawozdanieRZiS() const = 0;
    virtual std::shared_ptr<IZxESFSprawozdanieTB> SprawozdanieTB() const = 0;
};

class TZxESFDaneEksportowane : public IZxESFDaneEksportowane
{
public:
    // Throws EZxESFError when a statement is missing.
    TZxESFDaneEksportowane(const TZxESFNaglowek& Naglowek, std::shared_ptr<IZxESFSprawozdanieRZiS> RZiS,
                           std::shared_ptr<IZxESFSprawozdanieTB> TB, const TZxESFDaneFirmy& Firma);
    void Naglowek(TZxESFNaglowek& Out) const override { Out = naglowek_; }
    void DaneFirmy(TZxESFDaneFirmy& Out) const override { Out = firma_; }
    std::shared_ptr<IZxESFSprawozdanieRZiS> SprawozdanieRZiS() const override { return rzis_; }
    std::shared_ptr<IZxESFSprawozdanieTB> SprawozdanieTB() const override { return tb_; }

private:
    TZxESFNaglowek naglowek_;
    std::shared_ptr<IZxESFSprawozdanieRZiS> rzis_;
    std::shared_ptr<IZxESFSprawozdanieTB> tb_;
    TZxESFDaneFirmy firma_;
};

// ---- the computed data ---------------------------------------------------------------

// A position of a computed statement as the statements give it.
struct TESFPozycjaZrodlowa
{
    int32_t Id = 0;
    int32_t Numer = 0;     // LP of the balance sheet, POZ of the P&L
    int32_t IdParent = -1; // -1 root; -2 (balance sheet) a root as well
    QString Nazwa;
    double KwotaPoprzednia = 0;
    double KwotaBiezaca = 0;
};

// Builds a position list: parents by id within the list, amounts rounded to cents
// half away from zero, Sumowana by the layout.
std::shared_ptr<TZxESFDrzewo> BuildESFDrzewo(const std::vector<TESFPozycjaZrodlowa>& Pozycje, bool TB,
                                             int WersjaLubWariant);

// The parameters the export sets, then the lists it reads.
class IZxDaneSprawozdanParametry
{
public:
    static constexpr const char* Guid = "{DA8A117D-764B-4BA3-9081-732F5C24BD4F}";
    virtual ~IZxDaneSprawozdanParametry() = default;
    virtual void SetTylkoZaksiegowane(bool Value) = 0;
    virtual void SetZapamietany(bool Value) = 0;
    virtual void SetDataOd(const QDate& Value) = 0;
    virtual void SetDataDo(const QDate& Value) = 0;
};

class IZxDaneSprawozdan
{
public:
    static constexpr const char* Guid = "{66BA09D1-7638-449A-B774-36E503C02CA1}";
    virtual ~IZxDaneSprawozdan() = default;
    virtual void EnsureLoaded() = 0;
    virtual void Load() = 0;
    virtual uint8_t GetRodzajTB() const = 0;
    virtual uint8_t GetRodzajRZiS() const = 0;
    virtual std::shared_ptr<TZxESFDrzewo> GetDrzewoTB() const = 0;
    virtual std::shared_ptr<TZxESFDrzewo> GetDrzewoRZiS() const = 0;
};

// The statements computed for the period: what computes them is handed in, so
// that the same object serves the program (the balance sheet and P&L of the books)
// and the tests (positions made by hand).
class TZxDaneSprawozdan : public IZxDaneSprawozdanParametry, public IZxDaneSprawozdan
{
public:
    struct Parametry
    {
        bool TylkoZaksiegowane = false;
        bool Zapamietany = false;
        QDate DataOd, DataDo;
    };
    struct Wyliczone
    {
        std::vector<TESFPozycjaZrodlowa> TB, RZiS;
    };
    using Obliczenie = std::function<Wyliczone(const Parametry&)>;

    TZxDaneSprawozdan(int WersjaTB, int WariantRW, Obliczenie Oblicz);

    void SetTylkoZaksiegowane(bool Value) override { par_.TylkoZaksiegowane = Value; }
    void SetZapamietany(bool Value) override { par_.Zapamietany = Value; }
    void SetDataOd(const QDate& Value) override { par_.DataOd = Value; }
    void SetDataDo(const QDate& Value) override { par_.DataDo = Value; }

    void EnsureLoaded() override
    {
        if (!loaded_) Load();
    }
    void Load() override;
    uint8_t GetRodzajTB() const override { return ESFRodzajTB(wersjaTB_); }
    uint8_t GetRodzajRZiS() const override { return ESFRodzajRZiS(wariantRW_); }
    std::shared_ptr<TZxESFDrzewo> GetDrzewoTB() const override { return tb_; }
    std::shared_ptr<TZxESFDrzewo> GetDrzewoRZiS() const override { return rzis_; }

    const Parametry& Parametry_() const { return par_; }

private:
    int wersjaTB_;
    int wariantRW_;
    Obliczenie oblicz_;
    Parametry par_;
    bool loaded_ = false;
    std::shared_ptr<TZxESFDrzewo> tb_ = std::make_shared<TZxESFDrzewo>();
    std::shared_ptr<TZxESFDrzewo> rzis_ = std::make_shared<TZxESFDrzewo>();
};
