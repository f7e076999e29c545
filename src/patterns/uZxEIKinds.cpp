// The exchange formats of the data-set kinds the export and import engine
// serves: container, fields (type, width, required mark, description) and
// nesting of each kind's datasets, in the order the kind hands them out.
#include "patterns/uZxEIVirtualDM.h"

namespace {

// Turns a UTF-16 literal into a QString for the field descriptions. The u prefix makes the literal
// UTF-16, so Polish letters such as "ł" or "ę" do not depend on the local 8-bit code page. Names
// use QStringLiteral instead, which builds the string data at compile time.
QString S(const char16_t* text)
{
    // No length is passed, so the text is read up to its terminating zero and copied; an embedded
    // zero would cut the description short there. Without a byte order mark the units are taken in
    // host order, which is how the compiler stores u literals.
    return QString::fromUtf16(text);
}

// TZxEIVirtualContactsDM, kind 82
QList<ZxDatasetDesc> kind82Descriptors()
{
    // Builds a fresh list on each call, so a caller may change its copy without affecting later
    // calls. The append order matters: a detail dataset names its parent by position in this list,
    // and here KONTAKTY must stay at position 0 because all eleven details point to it.
    QList<ZxDatasetDesc> d;
    // The -1 marks a dataset without a parent. The address columns are all optional here, while
    // vdstAddresses requires several of them, so a contact row can stand without an address. Watch
    // the names when copying between the two: the building number is NUMER_BUDYNKU here and
    // NUMER_DOMU there. UWAGI is a memo and so has no width, unlike the field of the same name in
    // vdstRepresents.
    d.append({QStringLiteral("vdstMainData"),
              QStringLiteral("KONTAKTY"),
              QStringLiteral("WIERSZ"),
              -1,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fInt(QStringLiteral("ID_GRUPY"), false, S(u"Identyfikator grupy")),
               fStr(QStringLiteral("NAZWA_GRUPY"), 50, false, S(u"nazwa grupy")),
               fStr(QStringLiteral("NAZWA_SKROCONA"), 50, true, S(u"Nazwa skrócona")),
               fStr(QStringLiteral("NAZWA_PELNA"), 200, true, S(u"Nazwa pełna")),
               fBool(QStringLiteral("AKWIZYTOR"), true, S(u"Znacznik akwizytora")),
               fBool(QStringLiteral("DOSTAWCA"), true, S(u"Znacznik dostawcy")),
               fBool(QStringLiteral("ODBIORCA"), true, S(u"Znacznik odbiorcy")),
               fStr(QStringLiteral("KOD_KRESKOWY"), 40, false, S(u"Kod kreskowy")),
               fStr(QStringLiteral("NIP"), 20, false, S(u"Nip")),
               fInt(QStringLiteral("TYP_KONTAKTU"), true, S(u"Typ kontaktu")),
               fInt(QStringLiteral("ID_ADRESU_DOMYSLNEGO"), false, S(u"Identyfikator adresu domyślnego")),
               fStr(QStringLiteral("ULICA"), 40, false, S(u"Ulica")),
               fStr(QStringLiteral("NUMER_BUDYNKU"), 10, false, S(u"Numer budynku")),
               fStr(QStringLiteral("NUMER_LOKALU"), 10, false, S(u"Numer lokalu")),
               fStr(QStringLiteral("KOD_POCZTOWY"), 10, false, S(u"Kod pocztowy")),
               fStr(QStringLiteral("MIEJSCOWOSC"), 40, false, S(u"Miejscowość")),
               fStr(QStringLiteral("WOJEWODZTWO"), 30, false, S(u"Województwo")),
               fStr(QStringLiteral("KRAJ"), 40, false, S(u"Kraj")),
               fStr(QStringLiteral("KOD_KRAJU_UE"), 2, false, S(u"Kod kraju Unii Europejskiej")),
               fMemo(QStringLiteral("UWAGI"), false, S(u"Tekst uwag")),
               fInt(QStringLiteral("NEW_ID"), false, S(u"Identyfikator pomocniczy")),
               fInt(QStringLiteral("SPRZ_DETAL"), false, S(u"Znacznik sprzedaży detalicznej")),
               fStr(QStringLiteral("KOD_WALUTY"), 3, false,
                    S(u"Kod waluty do zakładania kont księgowych dla kontrahenta")),
               fStr(QStringLiteral("POWIAT"), 50, false, S(u"Powiat")),
               fStr(QStringLiteral("GMINA"), 50, false, S(u"Gmina")),
               fStr(QStringLiteral("KOD_GMINY_WG_GUS"), 7, false, S(u"Kod gminy wg GUS"))},
              ZxIdMode::None,
              {}});
    // The 0 is the position of KONTAKTY, so phone rows nest under a contact. The kind of number
    // travels as required text in NAZWA_TYPU, not as an id, so the row can be read without the
    // sender's list of types.
    d.append({QStringLiteral("vdstPhones"),
              QStringLiteral("TELEFONY"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fStr(QStringLiteral("NUMER"), 20, true, S(u"Numer telefonu")),
               fStr(QStringLiteral("NAZWA_TYPU"), 50, true, S(u"Nazwa typu numeru"))},
              ZxIdMode::None,
              {}});
    // Works like the phone rows, with one addition: ADRES_DOMYSLNY marks the default address. The
    // mark sits on each row, and nothing in the descriptor limits a contact to a single marked
    // row, so code filling the dataset has to see to that itself.
    d.append({QStringLiteral("vdstWebAddresses"),
              QStringLiteral("ADRESY_INTERNETOWE"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fStr(QStringLiteral("ADRES"), 60, true, S(u"Adres internetowy")),
               fBool(QStringLiteral("ADRES_DOMYSLNY"), true, S(u"Znacznik adresu domyślnego")),
               fStr(QStringLiteral("NAZWA_TYPU"), 50, true, S(u"Nazwa typu adresu"))},
              ZxIdMode::None,
              {}});
    // Widths agree with the address columns of vdstMainData, for example 40 for ULICA and 7 for
    // KOD_GMINY_WG_GUS, so a value that fits one fits the other; change them together. The
    // required marks differ: house number, postal code, town and country must be given here but
    // are optional in the main row. An address copied from the main row may therefore lack
    // required values. NEW_ID is an auxiliary identifier kept beside the required ID.
    d.append({QStringLiteral("vdstAddresses"),
              QStringLiteral("ADRESY"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("NEW_ID"), false, S(u"Identyfikator pomocniczy")),
               fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fStr(QStringLiteral("ULICA"), 40, false, S(u"Ulica")),
               fStr(QStringLiteral("NUMER_DOMU"), 10, true, S(u"Numer domu")),
               fStr(QStringLiteral("NUMER_LOKALU"), 10, false, S(u"Numer lokalu")),
               fStr(QStringLiteral("KOD_POCZTOWY"), 10, true, S(u"Kod pocztowy")),
               fStr(QStringLiteral("MIEJSCOWOSC"), 40, true, S(u"Miejscowość")),
               fStr(QStringLiteral("WOJEWODZTWO"), 30, false, S(u"Województwo")),
               fStr(QStringLiteral("KRAJ"), 40, true, S(u"Kraj")),
               fStr(QStringLiteral("NAZWA_TYPU"), 50, true, S(u"Nazwa typu adresu")),
               fStr(QStringLiteral("POWIAT"), 50, false, S(u"Powiat")),
               fStr(QStringLiteral("GMINA"), 50, false, S(u"Gmina")),
               fStr(QStringLiteral("KOD_GMINY_WG_GUS"), 7, false, S(u"Kod gminy wg GUS"))},
              ZxIdMode::None,
              {}});
    // Widths differ from similar fields elsewhere in this kind: TELEFON takes 30 characters where
    // a vdstPhones number takes 20, and UWAGI is a plain string of 100 where the main row has a
    // memo. Copying a phone number from here to vdstPhones can therefore exceed the narrower
    // field. Only the ID and the surname are required.
    d.append({QStringLiteral("vdstRepresents"),
              QStringLiteral("OSOBY_UPOWAZNIONE"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fStr(QStringLiteral("NAZWISKO"), 30, true, S(u"Nazwisko")),
               fStr(QStringLiteral("DOKUMENT"), 30, false, S(u"Dokument")),
               fStr(QStringLiteral("TELEFON"), 30, false, S(u"Numer telefonu")),
               fStr(QStringLiteral("EMAIL"), 100, false, S(u"Adres email")),
               fStr(QStringLiteral("UWAGI"), 100, false, S(u"Tekst uwag"))},
              ZxIdMode::None,
              {}});
    // One flat row holds trade data (accounts, credit limits, payment terms, discounts) and
    // employee data (names, birth, family, employment). A required mark belongs to the field and
    // cannot depend on TYP_KONTAKTU in the parent row, so IMIE_PIERWSZE, NAZWISKO and PLEC are
    // marked required for firms as well as for employees. The payment method is kept twice,
    // ID_SPOSOBU_ZAPLATY for the customer side and ID_SPOSOBU_ZAPLATY_DOST for the supplier side.
    // The limits are money fields, while KREDYT and DLUG are floats.
    d.append(
        {QStringLiteral("vdstAdditionalData"),
         QStringLiteral("DANE_DODATKOWE"),
         QStringLiteral("WIERSZ"),
         0,
         {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
          fStr(QStringLiteral("KONTO_AKWIZYTORA"), 20, false, S(u"Numer konta akwizytora")),
          fStr(QStringLiteral("KONTO_DOSTAWCY"), 20, false, S(u"Numer konta dostawcy")),
          fStr(QStringLiteral("KONTO_ODBIORCY"), 20, false, S(u"Numer konta odbiorcy")),
          fStr(QStringLiteral("KONTO_PRACOWNIKA"), 20, false, S(u"Numer konta pracownika")),
          fInt(QStringLiteral("ID_TYPU_FIRMY"), false, S(u"Identyfikator typu firmy")),
          fStr(QStringLiteral("NAZWA_TYPU_FIRMY"), 30, false, S(u"Nazwa typu firmy")),
          fStr(QStringLiteral("REGON"), 20, false, S(u"Regon")),
          fStr(QStringLiteral("NUMER_REJESTRU_SADOWEGO"), 20, false, S(u"Numer rejestru sądowego")),
          fStr(QStringLiteral("PESEL"), 11, false, S(u"Pesel")),
          fStr(QStringLiteral("NUMER_DOWODU_OS"), 15, false, S(u"Numer dowodu osobistego")),
          fDate(QStringLiteral("DATA_WYDANIA_DOWODU_OS"), false, S(u"Data wydania dowodu osobistego")),
          fStr(QStringLiteral("ORGAN_WYDAJACY_DOWOD_OS"), 100, false, S(u"Organ wydający dowód osobisty")),
          fBool(QStringLiteral("PLATNIK_VAT"), true, S(u"Znacznik płatnika VAT")),
          fBool(QStringLiteral("ROLNIK_INDYWIDUALNY"), true, S(u"Znacznik rolnika indywidualnego")),
          fMoney(QStringLiteral("MAKS_WARTOSC_DLUGU_WOBEC_DOSTAWCY"), true,
                 S(u"Maks. wartość długu wobec dostawcy")),
          fInt(QStringLiteral("MAKS_ILOSC_DOKUMENTOW_SPRZED_W_KREDYCIE"), true,
               S(u"Maks. ilość dokumentów sprzedaży w kredycie")),
          fInt(QStringLiteral("ID_AKWIZYTORA"), false, S(u"Identyfikator akwizytora")),
          fMoney(QStringLiteral("PROWIZJA"), true, S(u"Prowizja")),
          fMoney(QStringLiteral("MAKS_WARTOSC_KREDYTU_DLA_KLIENTA"), true,
                 S(u"Maks. wartość kredytu dla klienta")),
          fInt(QStringLiteral("ID_SPOSOBU_ZAPLATY"), false, S(u"Identyfikator sposobu zapłaty odbiorcy")),
          fInt(QStringLiteral("ID_SPOSOBU_ZAPLATY_DOST"), false,
               S(u"Identyfikator sposobu zapłaty dostawcy")),
          fInt(QStringLiteral("ID_RODZAJU_CENY"), false, S(u"Identyfikator rodzaju ceny")),
          fInt(QStringLiteral("ID_RABATU"), false, S(u"Identyfikator rabatu")),
          fInt(QStringLiteral("ID_WALUTY"), false, S(u"Identyfikator waluty")),
          fStr(QStringLiteral("KOD_WALUTY"), 3, false, S(u"Kod waluty")),
          fStr(QStringLiteral("NAZWA_WALUTY"), 50, false, S(u"Nazwa waluty")),
          fInt(QStringLiteral("MNOZNIK"), false, S(u"Mnożnik waluty")),
          fInt(QStringLiteral("ID_PLATNIKA"), false, S(u"Identyfikator płatnika")),
          fBool(QStringLiteral("BLOKADA"), false, S(u"Blokada")),
          fStr(QStringLiteral("BLOKADA_POWOD"), 250, false, S(u"Powód blokady")),
          fFloat(QStringLiteral("KREDYT"), true, S(u"Kredyt")),
          fFloat(QStringLiteral("DLUG"), true, S(u"Dług")),
          fInt(QStringLiteral("NEW_FIRM_ID"), false, S(u"Pomocniczy identyfikator danych firmy")),
          fInt(QStringLiteral("NEW_JX_ID"), false, S(u"Pomocniczy identyfikator danych sprzedaży")),
          fInt(QStringLiteral("ID_NAGLOWKA"), false, S(u"Identyfikator danych nagłówka")),
          fInt(QStringLiteral("NEW_WORKER_ID"), false, S(u"Pomocniczy identyfikator danych pracownika")),
          fStr(QStringLiteral("GLN"), 13, false, S(u"Globalny numer lokalizacyjny")),
          fStr(QStringLiteral("MASS_PAYMENT_NR"), 6, false, S(u"Numer w systemie płatności masowych")),
          fStr(QStringLiteral("NASZ_NUMER_U_KONTRAHENTA"), 35, false,
               S(u"Numer identyfikacyjny naszej firmy u kontrahenta")),
          fStr(QStringLiteral("IMIE_PIERWSZE"), 30, true, S(u"Pierwsze imię pracownika")),
          fStr(QStringLiteral("IMIE_DRUGIE"), 30, false, S(u"Drugie imię pracownika")),
          fStr(QStringLiteral("NAZWISKO"), 50, true, S(u"Nazwisko pracownika")),
          fStr(QStringLiteral("NAZWISKO_RODOWE"), 50, false, S(u"Nazwisko rodowe pracownika")),
          fStr(QStringLiteral("NAZWA_WYSWIETLANA"), 100, false, S(u"Nazwa wyświetlana (imię i nazwisko)")),
          fStr(QStringLiteral("PLEC"), 1, true, S(u"Płeć (wartości: M, F)")),
          fDate(QStringLiteral("DATA_URODZENIA"), false, S(u"Data urodzenia")),
          fStr(QStringLiteral("JEZYK"), 20, false, S(u"Używany język")),
          fStr(QStringLiteral("NARODOWOSC"), 20, false, S(u"Narodowość")),
          fStr(QStringLiteral("OBYWATELSTWO"), 30, false, S(u"Obywatelstwo")),
          fStr(QStringLiteral("HOBBY"), 200, false, S(u"Hobby")),
          fStr(QStringLiteral("WSPOLMALZONEK"), 100, false, S(u"Imię i nazwisko współmałżonka")),
          fDate(QStringLiteral("URODZINY_WSPOLMALZONKA"), false, S(u"Urodziny współmałżonka")),
          fDate(QStringLiteral("ROCZNICA_SLUBU"), false, S(u"Rocznica ślubu")),
          fInt(QStringLiteral("ZLECENIOWY"), false, S(u"Określenie czy pracownik zleceniowy")),
          fInt(QStringLiteral("ETATOWY"), false, S(u"Określenie czy pracownik etatowy")),
          fInt(QStringLiteral("ARCHIWALNY"), false, S(u"Określenie czy pracownik archiwalny")),
          fDate(QStringLiteral("DATA_ROZP_ROZLICZEN"), false, S(u"Data rozpoczęcia rozliczeń w systemie")),
          fStr(QStringLiteral("TYP_DOK_TOZSAMOSCI"), 50, false, S(u"Typ dokumentu tożsamości")),
          fStr(QStringLiteral("IMIE_OJCA"), 50, false, S(u"Imię ojca")),
          fStr(QStringLiteral("IMIE_MATKI"), 50, false, S(u"Imię matki")),
          fStr(QStringLiteral("MIEJSCE_URODZENIA"), 100, false, S(u"Miejsce urodzenia")),
          fStr(QStringLiteral("WYKSZTALCENIE"), 50, false, S(u"Wykształcenie")),
          fStr(QStringLiteral("TYTUL_NAUKOWY"), 100, false, S(u"Tytuł naukowy"))},
         ZxIdMode::None,
         {}});
    // The ID is optional here, while each other detail of this kind that has an ID field requires
    // it, so code must not count on it to identify a child. The name widths, 30 and 50, match
    // IMIE_PIERWSZE and NAZWISKO in vdstAdditionalData.
    d.append({QStringLiteral("vdstDzieci"),
              QStringLiteral("DZIECI"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), false, S(u"Identyfikator")),
               fStr(QStringLiteral("IMIE"), 30, true, S(u"Imię pierwsze")),
               fStr(QStringLiteral("NAZWISKO"), 50, true, S(u"Nazwisko")),
               fStr(QStringLiteral("PLEC"), 1, true, S(u"Płeć")),
               fDate(QStringLiteral("DATA_URODZENIA"), false, S(u"Data urodzenia"))},
              ZxIdMode::None,
              {}});
    // A row has a start date but no end date, unlike the two datasets that follow, so the
    // descriptor gives no way to state when a code stops applying. The two yes-or-no values are
    // small integers here, not the boolean type used for marks such as PLATNIK_VAT.
    d.append(
        {QStringLiteral("vdstKodyTytuluUbezpieczenia"),
         QStringLiteral("KODY_TYTULU_UBEZPIECZENIA"),
         QStringLiteral("WIERSZ"),
         0,
         {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
          fDate(QStringLiteral("DATA_OD"), true, S(u"Data rozpoczęcia obowiązywania")),
          fStr(QStringLiteral("KOD_TYTULU_UBEZPIECZENIA"), 6, true, S(u"Kod tytułu ubezpieczenia")),
          fSmall(QStringLiteral("DOBROWOLNE_UBEZPIECZENIE_CHOROBOWE"), true,
                 S(u"Dobrowolne ubezpieczenie chorobowe")),
          fSmall(QStringLiteral("TYLKO_UBEZPIECZENIE_ZDROWOTNE"), true, S(u"Tylko ubezpieczenie zdrowotne"))},
         ZxIdMode::None,
         {}});
    // DATA_OD is required and DATA_DO is not, so a period may be left open at its end. RODZAJ is a
    // one-letter code: P for raised costs and B for none. A row with B thus states the absence of
    // raised costs for its period, and the mere presence of a row does not mean that they apply.
    d.append({QStringLiteral("vdstPodwyzszoneKosztyUzyskaniaPrzychodu"),
              QStringLiteral("PODWYZSZONE_KOSZTY_UZYSKANIA_PRZYCHODU"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fDate(QStringLiteral("DATA_OD"), true, S(u"Data początku obowiązywania")),
               fDate(QStringLiteral("DATA_DO"), false, S(u"Data końca obowiązywania")),
               fStr(QStringLiteral("RODZAJ"), 1, true, S(u"Rodzaj (P - podwyższone; B - brak)"))},
              ZxIdMode::None,
              {}});
    // Has the same period shape as the raised-costs dataset but no RODZAJ field. Here the row
    // itself carries the meaning: the relief is due from DATA_OD until DATA_DO, or with no stated
    // end when DATA_DO is empty.
    d.append({QStringLiteral("vdstUlgaZaliczki"),
              QStringLiteral("ULGA_ZALICZKI"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fDate(QStringLiteral("DATA_OD"), true, S(u"Początek okresu przysługiwania ulgi")),
               fDate(QStringLiteral("DATA_DO"), false, S(u"Koniec okresu przysługiwania ulgi"))},
              ZxIdMode::None,
              {}});
    // Despite its name, DATA_OD is described as the day the statement was submitted, not the start
    // of a period. The year it concerns is held separately in ZA_ROK, so one must not be derived
    // from the other: a statement handed in during January may concern the year before.
    d.append({QStringLiteral("vdstOswiadczeniaWspolneOpodatkowanie"),
              QStringLiteral("OSWIADCZENIA_O_WSPOLNYM_OPODATKOWANIU"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator")),
               fDate(QStringLiteral("DATA_OD"), true, S(u"Data złożenia oświadczenia")),
               fSmall(QStringLiteral("ZA_ROK"), true, S(u"Rok, za który złożono oświadczenie")),
               fSmall(QStringLiteral("RODZAJ"), true, S(u"Rodzaj oświadczenia"))},
              ZxIdMode::None,
              {}});
    // A pure link between a contact and a payroll group: both ids are required and the row has no
    // id of its own. The contact is named twice, by the nesting under KONTAKTY and by ID_KONTAKTU,
    // so code that renumbers contacts has to keep this field in step with the parent's ID.
    d.append({QStringLiteral("vdstPowiazaniaGrupyPlacowe"),
              QStringLiteral("POWIAZANIA_Z_GRUPAMI_PLACOWYMI"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID_KONTAKTU"), true, S(u"Identyfikator kontaktu")),
               fInt(QStringLiteral("ID_GRUPY_PLACOWEJ"), true, S(u"Identyfikator grupy płacowej"))},
              ZxIdMode::None,
              {}});
    // Twelve datasets leave here, KONTAKTY at 0 and the payroll links at 11. A new one added at
    // the end leaves the existing positions as they are, while one added in the middle moves those
    // after it for any caller that addresses datasets by index.
    return d;
}

// TZxEIVirtualBankAccountsDM, kind 89
QList<ZxDatasetDesc> kind89Descriptors()
{
    // A single flat dataset: bank, currency and owner are written into the account row and not
    // nested as details.
    QList<ZxDatasetDesc> d;
    // Bank and currency are each given both by id and by text, and the required side is the text:
    // SYMBOL_WALUTY and NAZWA_BANKU must be present, while ID_WALUTY and ID_BANKU may be missing.
    // ID_KONTRAHENTA points to a row in the KONTAKTY section, which belongs to kind 82, so it can
    // only be resolved with that data at hand. The TYP_HOMEBANKING description is one string:
    // adjacent literals are joined, so "4 - " and "Goniec" become "4 - Goniec". It lists the
    // permitted codes 0 to 5, but the descriptor only sets the type.
    d.append(
        {QStringLiteral("vdstMainData"),
         QStringLiteral("RACHUNKI_BANKOWE"),
         QStringLiteral("WIERSZ"),
         -1,
         {fInt(QStringLiteral("ID"), false, S(u"Identyfikator rekordu")),
          fInt(QStringLiteral("ID_BANKU"), false, S(u"Identyfikator banku")),
          fInt(QStringLiteral("ID_WALUTY"), false, S(u"Identyfikator waluty")),
          fStr(QStringLiteral("NUMER_RACHUNKU"), 50, true, S(u"Numer rachunku bankowego")),
          fMoney(QStringLiteral("MAKSYMALNY_DEBET"), true, S(u"Maksymalny debet na rachunku")),
          fStr(QStringLiteral("SYMBOL_WALUTY"), 3, true, S(u"Kod waluty rachunku")),
          fStr(QStringLiteral("NAZWA_RACHUNKU"), 300, true, S(u"Nazwa rachunku")),
          fStr(QStringLiteral("TYP_RACHUNKU"), 300, true, S(u"Typ rachunku")),
          fInt(QStringLiteral("ID_KONTRAHENTA"), false, S(u"Identyfikator kontrahenta z sekcji KONTAKTY")),
          fSmall(QStringLiteral("TYP_HOMEBANKING"), false,
                 S(u"Typ homebanking, możliwe wartości to: "
                   u"\r\n0 - MultiCash\r\n1 - Baset\r\n2 - VideoTel Corporate Banking\r\n3 - HomeCash\r\n4 - "
                   u"Goniec\r\n5 - CitiDirect")),
          fStr(QStringLiteral("KATALOG_HOMEBANKING"), 300, false, S(u"Katalog homebanking")),
          fStr(QStringLiteral("NRB"), 100, true, S(u"NRB")),
          fStr(QStringLiteral("ADRES_BANKU"), 255, false, S(u"Adres banku")),
          fStr(QStringLiteral("NAZWA_BANKU"), 100, true, S(u"Nazwa banku")),
          fStr(QStringLiteral("OPIS_BANKU"), 200, true, S(u"Opis banku")),
          fInt(QStringLiteral("MNOZNIK_WALUTY"), false,
               S(u"Mnożnik waluty rachunku (np. dla JEN podaje się cenę za 100)")),
          fStr(QStringLiteral("NAZWA_WALUTY"), 50, false, S(u"Nazwa waluty rachunku")),
          fBool(QStringLiteral("RACHUNEK_DOMYSLNY"), false, S(u"Czy rachunek domyślny")),
          fStr(QStringLiteral("KONTO_KSIEGOWE"), 40, false, S(u"Numer konta księgowego QZ")),
          fInt(QStringLiteral("NEW_ID"), false, {}),
          fInt(QStringLiteral("SKRACAJ_NAZWE_KONTRAH_HMB"), true,
               S(u"Automatyczne obcinanie długich opisów operacji , nazw kontrahentów i adresów"))},
         ZxIdMode::None,
         {}});
    return d;
}

// TZxEIVirtualListaPlacDM, kind 73
QList<ZxDatasetDesc> kind73Descriptors()
{
    // The one kind here nested three levels deep: payroll list, then its employees, then the
    // payments of each employee. The fields carry empty descriptions, so their names are the only
    // text that goes with them.
    QList<ZxDatasetDesc> d;
    // The root row of the payroll list, at position 0. All four fields are required, and TYP is a
    // code of a single character.
    d.append({QStringLiteral("vdstMainData"),
              QStringLiteral("LISTAPLAC"),
              QStringLiteral("WIERSZ"),
              -1,
              {fInt(QStringLiteral("ID"), true, {}), fStr(QStringLiteral("NUMER"), 30, true, {}),
               fDate(QStringLiteral("DATA_WYSTAWIENIA"), true, {}), fStr(QStringLiteral("TYP"), 1, true, {})},
              ZxIdMode::None,
              {}});
    // Gives just the employee's ID, with no name or other data, so a reader has to look the person
    // up by that id. The dataset must stay at position 1, because the payments refer to it by that
    // number.
    d.append({QStringLiteral("vdstContacts"),
              QStringLiteral("PRACOWNICY"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID"), true, {})},
              ZxIdMode::None,
              {}});
    // The parent is 1, so payments belong to an employee row and not directly to the list. For
    // example, a list with two employees, each paid partly in cash and partly by transfer, has one
    // LISTAPLAC row, two PRACOWNICY rows and two ZAPLATA rows under each of them. If another
    // dataset were put before PRACOWNICY, this number would have to rise to 2. WARTOSC is
    // optional, so a payment row may come without an amount.
    d.append({QStringLiteral("vdstPaymentMethods"),
              QStringLiteral("ZAPLATA"),
              QStringLiteral("WIERSZ"),
              1,
              {fInt(QStringLiteral("ID"), true, {}), fStr(QStringLiteral("RODZAJZAPLATY"), 1, true, {}),
               fMoney(QStringLiteral("WARTOSC"), false, {})},
              ZxIdMode::None,
              {}});
    return d;
}

// TZxEIVirtualRachunkiUmowZlecenDM, kind 81
QList<ZxDatasetDesc> kind81Descriptors()
{
    // One dataset without details, so the amounts of a bill stand in its own row and not in
    // payment rows as in kind 73.
    QList<ZxDatasetDesc> d;
    // GOTOWKA, PRZELEW and VAT are separate optional money fields, so a bill may fill one, several
    // or none of them. ID_PRAC is optional too, so a reader has to cope with a bill that names no
    // person.
    d.append(
        {QStringLiteral("vdstMainData"),
         QStringLiteral("RACHUNKI"),
         QStringLiteral("WIERSZ"),
         -1,
         {fInt(QStringLiteral("ID"), true, {}), fInt(QStringLiteral("ID_PRAC"), false, {}),
          fStr(QStringLiteral("NUMER"), 30, true, {}), fDate(QStringLiteral("DATA_WYSTAWIENIA"), true, {}),
          fMoney(QStringLiteral("GOTOWKA"), false, {}), fMoney(QStringLiteral("PRZELEW"), false, {}),
          fMoney(QStringLiteral("VAT"), false, {})},
         ZxIdMode::None,
         {}});
    return d;
}

// TZxEIVirtualSettleDM, kind 58
QList<ZxDatasetDesc> kind58Descriptors()
{
    // Two levels: a settlement item and, below it, the amounts matched against other items.
    QList<ZxDatasetDesc> d;
    // The contact is identified by the required ID_KONTAKTU; the short name and NIP beside it are
    // optional, so matching on them alone can fail. NIP takes 25 characters here but 20 in the
    // contacts of kind 82, so a value from here may be too long there. KWOTA and KWOTA_WAL are
    // both required whatever KOD_WAL says, and both are floats, so sums should be compared with a
    // tolerance.
    d.append({QStringLiteral("vdstMainData"),
              QStringLiteral("ROZRACHUNKI"),
              QStringLiteral("WIERSZ"),
              -1,
              {fInt(QStringLiteral("ID"), true, S(u"Unikalny identyfikator rozrachunku")),
               fStr(QStringLiteral("TYP_ROZR"), 1, true, {}), fInt(QStringLiteral("ID_KONTAKTU"), true, {}),
               fStr(QStringLiteral("KONTAKT_NAZWA_SKROCONA"), 50, false, {}),
               fStr(QStringLiteral("KONTAKT_NIP"), 25, false, {}),
               fStr(QStringLiteral("KOD_WAL"), 3, true, {}), fDate(QStringLiteral("DATA_OPER"), true, {}),
               fDate(QStringLiteral("DATA_PLAT"), false, {}), fFloat(QStringLiteral("KWOTA"), true, {}),
               fFloat(QStringLiteral("KWOTA_WAL"), true, {}), fStr(QStringLiteral("OPIS"), 255, false, {})},
              ZxIdMode::None,
              {}});
    // These rows have no id, so the nesting alone tells which settlement they belong to. KWOTA is
    // the part matched, while KWOTA_ORG is the full original amount of the item on the other side,
    // and the dates are that item's dates too. For example, 400 settled against an item of 1000
    // gives KWOTA 400 and KWOTA_ORG 1000. To find what is left, add up KWOTA; adding up KWOTA_ORG
    // would count the whole of the other item each time.
    d.append(
        {QStringLiteral("vdstRozliczenia"),
         QStringLiteral("ROZLICZENIA"),
         QStringLiteral("WIERSZ"),
         0,
         {fFloat(QStringLiteral("KWOTA"), true, S(u"Kwota rozliczenia")),
          fFloat(QStringLiteral("KWOTA_WAL"), true, S(u"Kwota rozliczenia w walucie")),
          fFloat(QStringLiteral("KWOTA_ORG"), true, S(u"Kwota oryginalna rozrachunku z którym rozliczamy")),
          fFloat(QStringLiteral("KWOTA_ORG_WAL"), true,
                 S(u"Kwota oryginalna rozrachunku z którym rozliczamy w walucie")),
          fDate(QStringLiteral("DATA_OPER"), true, S(u"Data operacji rozrachunku z którym rozliczamy")),
          fDate(QStringLiteral("DATA_PLAT"), false, S(u"Data płatności rozrachunku z którym rozliczamy"))},
         ZxIdMode::None,
         {}});
    return d;
}

// TZxEIVirtualAccountsDM, kind 28
QList<ZxDatasetDesc> kind28Descriptors()
{
    // No field of this kind is marked required, in either dataset, so a reader has to handle a
    // missing value everywhere, the account number included.
    QList<ZxDatasetDesc> d;
    // The account tree is not expressed by nesting: all accounts are rows of one dataset, and
    // ID_NADRZEDNE refers to the ID of the parent account. Since ID is optional as well, a row
    // without it cannot be named as a parent by other rows. The amounts come in two pairs, BO_WN
    // with BO_MA and BO_WAL_WN with BO_WAL_MA, all of them floats.
    d.append(
        {QStringLiteral("vdstMainData"),
         QStringLiteral("PLAN_KONT"),
         QStringLiteral("WIERSZ"),
         -1,
         {fInt(QStringLiteral("ID"), false, {}),           fInt(QStringLiteral("ID_NADRZEDNE"), false, {}),
          fStr(QStringLiteral("NUMER"), 30, false, {}),    fStr(QStringLiteral("NAZWA"), 250, false, {}),
          fStr(QStringLiteral("TYP_SALDA"), 1, false, {}), fSmall(QStringLiteral("CZY_ROZRACH"), false, {}),
          fStr(QStringLiteral("RODZAJ"), 1, false, {}),    fSmall(QStringLiteral("VAT_NETTO"), false, {}),
          fStr(QStringLiteral("WALUTA"), 3, false, {}),    fSmall(QStringLiteral("CZY_BLOKADA"), false, {}),
          fInt(QStringLiteral("TYP_KART"), false, {}),     fInt(QStringLiteral("ID_POZ_KART"), false, {}),
          fFloat(QStringLiteral("BO_WN"), false, {}),      fFloat(QStringLiteral("BO_MA"), false, {}),
          fFloat(QStringLiteral("BO_WAL_WN"), false, {}),  fFloat(QStringLiteral("BO_WAL_MA"), false, {}),
          fInt(QStringLiteral("TYP_ZEST"), false, {}),     fInt(QStringLiteral("LP_ZEST_WN"), false, {}),
          fInt(QStringLiteral("LP_ZEST_MA"), false, {}),   fInt(QStringLiteral("PODTYP_KART"), false, {})},
         ZxIdMode::None,
         {}});
    // Offers fields for a firm (NIP and the two names) beside fields for a person (PESEL, surname
    // and first names), and has no field that says which set is filled. Some widths exceed those
    // of kind 82: NAZWA_SKROCONA is 80 against 50 and PESEL 15 against 11, so a value taken from
    // here into a contact needs its length checked.
    d.append(
        {QStringLiteral("vdstDetail"),
         QStringLiteral("DETAIL"),
         QStringLiteral("WIERSZ"),
         0,
         {fStr(QStringLiteral("NIP"), 20, false, {}), fStr(QStringLiteral("NAZWA_SKROCONA"), 80, false, {}),
          fStr(QStringLiteral("NAZWA_PELNA"), 200, false, {}), fStr(QStringLiteral("PESEL"), 15, false, {}),
          fStr(QStringLiteral("NAZWISKO"), 50, false, {}),
          fStr(QStringLiteral("IMIE_PIERWSZE"), 30, false, {}),
          fStr(QStringLiteral("IMIE_DRUGIE"), 30, false, {})},
         ZxIdMode::None,
         {}});
    return d;
}

// TZxEIVirtualKodyDokumentowDM, kind 23
QList<ZxDatasetDesc> kind23Descriptors()
{
    // The root row holds the settings common to all document codes; seven details below it hold
    // the lists and the settings that belong to particular document types.
    QList<ZxDatasetDesc> d;
    // ID is required, while ID_DB is an optional second id. The yes-or-no settings are small
    // integers, so their width has to be kept if they are copied to boolean fields. NUM_POWT_NUM
    // says whether a number may repeat, and NUM_OSTRZ_POWT whether to warn when it does; the two
    // are separate, so repeats can be allowed and still be reported.
    d.append(
        {QStringLiteral("vdstMainData"),
         QStringLiteral("KODY_DOKUMENTOW"),
         QStringLiteral("WIERSZ"),
         -1,
         {fInt(QStringLiteral("ID"), true, S(u"Identyfikator kodu")),
          fInt(QStringLiteral("ID_DB"), false, {}), fStr(QStringLiteral("KOD"), 3, true, S(u"Kod dokumentu")),
          fInt(QStringLiteral("MODUL"), true, S(u"Modul dla kodu")),
          fInt(QStringLiteral("RODZAJ_DOKUMENTU"), true, S(u"Rodzaj dokumentu, dla którego obowiązuje kod")),
          fStr(QStringLiteral("NAZWA"), 250, true, S(u"Nazwa kodu")),
          fStr(QStringLiteral("KONTO_QZ"), 20, false, {}),
          fInt(QStringLiteral("NUM_STARTOWY"), true, S(u"Numer startowy numeracji")),
          fStr(QStringLiteral("NUM_MASKA"), 20, true, S(u"Maska numeracji")),
          fSmall(QStringLiteral("NUM_SPOSOB"), true, S(u"Sposób numeracji")),
          fSmall(QStringLiteral("NUM_ZMIANA_NUM"), true, S(u"Czy zezwalać na zmianę numeru dokumentu")),
          fSmall(QStringLiteral("NUM_POWT_NUM"), true, S(u"Czy numer dokumentu może się powtarzać")),
          fSmall(QStringLiteral("NUM_OSTRZ_POWT"), true,
                 S(u"Czy ostrzegać o powtarzaniu się numeru dokumentu")),
          fSmall(QStringLiteral("DRUK_PO_DODANIU"), true, S(u"Czy drukować dokument po zapisie")),
          fSmall(QStringLiteral("DRUK_W_SERII"), true, S(u"Czy drukować dokument w serii")),
          fSmall(QStringLiteral("DRUK_PYTANIE"), true, S(u"Czy pytać o wydruk dokumentu"))},
         ZxIdMode::None,
         {}});
    // One row per currency, so a code can list several. The width of 3 fits ISO currency codes
    // such as PLN and matches the currency fields in the later details.
    d.append({QStringLiteral("vdstWaluty"),
              QStringLiteral("KODY_WALUTY"),
              QStringLiteral("WIERSZ"),
              0,
              {fStr(QStringLiteral("SYMBOL_WALUTY"), 3, true, S(u"Symbol waluty"))},
              ZxIdMode::None,
              {}});
    // ID_WZORCA identifies the type of printout and ID_WYDRUKU the printout itself, so the two
    // must not be swapped. DRUK_W_SERII also exists in the root row: there it concerns the
    // document, here the single printout.
    d.append({QStringLiteral("vdstWydruki"),
              QStringLiteral("KODY_WYDRUKI"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("ID_WZORCA"), true, S(u"Identyfikator typu wydruku")),
               fInt(QStringLiteral("ID_WYDRUKU"), true, S(u"Identyfikator wydruku")),
               fSmall(QStringLiteral("PODGLAD"), true, S(u"Czy ma być pokazany podgląd wydruku")),
               fSmall(QStringLiteral("DRUK_W_SERII"), true, S(u"Czy ma być wydruk w serii")),
               fSmall(QStringLiteral("POKAZUJ_PARAMETRY"), true, S(u"Czy ma pokazywać parametry wydruku"))},
              ZxIdMode::None,
              {}});
    // Holds a single integer, so the description of an item is passed as a number and not as text.
    d.append({QStringLiteral("vdstDW"),
              QStringLiteral("KODY_DOWODY_WEWNETRZNE"),
              QStringLiteral("WIERSZ"),
              0,
              {fInt(QStringLiteral("OPIS_POZYCJI"), true, S(u"Opis pozycji dowodu wewnętrznego"))},
              ZxIdMode::None,
              {}});
    // The default currency, the cash document type and the payment type are required, while the
    // payment method is free text of up to 50 characters and may be missing. Both type fields hold
    // a single character.
    d.append(
        {QStringLiteral("vdstKPW"),
         QStringLiteral("KODY_DOKUMENTY_KASOWE"),
         QStringLiteral("WIERSZ"),
         0,
         {fStr(QStringLiteral("KOD_WALUTY_DOMYSLNEJ"), 3, true, S(u"Kod waluty domyślnej dla tego kodu")),
          fStr(QStringLiteral("METODA_PLATNOSCI"), 50, false, S(u"Metoda płatności")),
          fStr(QStringLiteral("TYP_DOKUMENTU_KASOWEGO"), 1, true, S(u"Typ dokumentu kasowego")),
          fStr(QStringLiteral("TYP_PLATNOSCI"), 1, true, S(u"Typ płatności"))},
         ZxIdMode::None,
         {}});
    // The default currency here belongs to cash reports only. The cash document and advance
    // datasets each have a KOD_WALUTY_DOMYSLNEJ of their own, so changing one does not change the
    // others.
    d.append({QStringLiteral("vdstRK"),
              QStringLiteral("KODY_RAPORTY_KASOWE"),
              QStringLiteral("WIERSZ"),
              0,
              {fStr(QStringLiteral("KOD_WALUTY_DOMYSLNEJ"), 3, true, S(u"Kod waluty domyślnej"))},
              ZxIdMode::None,
              {}});
    // Like the cash document settings, but without a document type or payment method: just the
    // default currency and a one-character payment type.
    d.append({QStringLiteral("vdstZAL"),
              QStringLiteral("KODY_ZALICZKI"),
              QStringLiteral("WIERSZ"),
              0,
              {fStr(QStringLiteral("KOD_WALUTY_DOMYSLNEJ"), 3, true, S(u"Kod waluty domyślnej")),
               fStr(QStringLiteral("TYP_PLATNOSCI"), 1, true, S(u"Typ płatności zaliczki"))},
              ZxIdMode::None,
              {}});
    // Only POLACZ_ROZRACHUNKI is required; the rest are defaults that may be left out. The default
    // VAT rate takes two fields, a number in DOMYSLNY_VAT_WARTOSC and a label of at most 3
    // characters in DOMYSLNY_VAT_SKROT. They should be read and written together, since the number
    // alone cannot tell apart rates that share a value but differ in label.
    d.append({QStringLiteral("vdstDK"),
              QStringLiteral("KODY_DOKUMENTY_KSIEGOWE"),
              QStringLiteral("WIERSZ"),
              0,
              {fBool(QStringLiteral("POLACZ_ROZRACHUNKI"), true, S(u"Połączenie rozrachunków")),
               fStr(QStringLiteral("DOMYSLNY_REJESTR"), 30, false, {}),
               fStr(QStringLiteral("TYP_REJESTRU"), 1, false, {}),
               fInt(QStringLiteral("DOMYSLNY_POWOD_OPOD_ID"), false, {}),
               fFloat(QStringLiteral("DOMYSLNY_VAT_WARTOSC"), false, {}),
               fStr(QStringLiteral("DOMYSLNY_VAT_SKROT"), 3, false, {}),
               fInt(QStringLiteral("DOC_KIND_ID"), false, {}),
               fInt(QStringLiteral("ZEZWALAJ_NA_STAWKE_NP"), false, {})},
              ZxIdMode::None,
              {}});
    return d;
}

} // namespace

// Maps a kind number to its descriptors, built anew on each call; a caller that needs them often
// can keep the result. The builders above are local to this source file, so this is the only way
// to reach them from outside. A new kind needs both a builder and a case here.
QList<ZxDatasetDesc> EIKindDescriptors(int kind)
{
    switch (kind) {
    case 23:
        return kind23Descriptors();
    case 28:
        return kind28Descriptors();
    case 58:
        return kind58Descriptors();
    case 73:
        return kind73Descriptors();
    case 81:
        return kind81Descriptors();
    case 82:
        return kind82Descriptors();
    case 89:
        return kind89Descriptors();
    // An unknown number gives an empty list and no error. Each known kind returns at least one
    // dataset, so a caller can test for an unsupported kind with isEmpty(), and should do so
    // before it takes the main dataset at position 0.
    default:
        return {};
    }
}
