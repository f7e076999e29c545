// The parameter catalogue and the engine of the parameters window on an opened
// year of a logged-in user: what missing and unreadable values show, the save
// checks, the account checks, what the window's values write into the tables and
// the settings file, and the renumbering after a change of numbering, which needs
// right 113 and the numbering lock.
#include "app/ParamCatalogue.h"

#include "YearSuiteFixture.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "app/repParametry.h"
#include "platform/report/Report.h"
#include "platform/sys/Ini.h"

#include <QSet>

using namespace zotest;

namespace {

// The window's values are a map from control name to text. Loading fills the map from the year's
// table, the firm's table and the user's file; writing goes back the same way, but the two tables
// are first changed in a cache and saved or dropped by a separate step. The helpers here read the
// databases directly, so a test can tell the cache from the disk.
class ParamCatalogueTest : public OpenedYearTest
{
protected:

    // What the year's and the firm's tables hold on disk.
    QVariant onDisk(const char* table, const char* key)
    {
        // R00017QZ lives in the year's database; any other name is looked up in the firm's. A key
        // without a row gives an invalid QVariant, which the tests use to tell a missing value
        // from an empty one.
        db::Database& d = QLatin1String(table) == QLatin1String("R00017QZ") ? dm->dbFirmRok : dmf->dbFirm;
        return value(d, QStringLiteral("select PARVALUE from %1 where PARNAME = ?").arg(QLatin1String(table)),
                     {QString::fromUtf8(key)});
    }
    void yearSql(const QString& sql, const QVariantList& params = {}) { exec(dm->dbFirmRok, sql, params); }
    // Two columns matter to the account checks: VAT set to T marks a VAT account, and RODZAJ R
    // marks a settlement account.
    void addAccount(int id, const char* numer, const char* vat, const char* rodzaj)
    {
        yearSql(
            QStringLiteral(
                "insert into R00013QZ (ID, NUMER, NAZWA, VAT, RODZAJ, TYP) values (?, ?, 'k', ?, ?, 'J')"),
            {id, QString::fromUtf8(numer), QString::fromUtf8(vat), QString::fromUtf8(rodzaj)});
    }
    // The document number starts as x, so a document that no renumbering has touched can be
    // recognised at once.
    void addDoc(int id, const char* symbol, const char* date, int number, bool posted = false)
    {
        yearSql(QStringLiteral(
                    "insert into R00006QZ (ID, SYMBOL, DATAKS, NUMERLICZBA, NUMER, ZAKS) values (?, ?, "
                    "?, ?, 'x', ?)"),
                {id, QString::fromUtf8(symbol),
                 QString(QString::fromUtf8(date) + QStringLiteral(" 00:00:00")), number,
                 posted ? QStringLiteral("T") : QStringLiteral("N")});
    }
    // Lists the numbers by document id and not by date, so each place in the text belongs to a
    // known document.
    QString numbers()
    {
        db::Statement st(dm->dbFirmRok.connection(),
                         QStringLiteral("select NUMER from R00006QZ order by ID"));
        QStringList out;
        while (st.step())
            out << st.text(0);
        return out.join(u' ');
    }
    // The session's user becomes a new user with these rights in firm 1.
    void loginAs(const QString& login, const QString& rights)
    {
        // The order counts: the user has to exist before rights can be granted, and the session
        // loads the rights only after the grant. Otherwise it would go on working with the earlier
        // ones. A failed ASSERT leaves only this helper, and the calling test carries on.
        const int id = addUser(login, login, QStringLiteral("tajne1"));
        suite->grantUser(login, mQZ, 1, rights);
        ASSERT_EQ(user->LoadUser(id), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }
    // A starting point that passes the save checks. Uniform numbering is set to off explicitly,
    // because switching it on is refused until a common numbering symbol exists.
    TParamValues validValues()
    {
        TParamValues v = LoadParamValues();
        v.insert(QStringLiteral("cbxNumeracja"), QStringLiteral("N"));
        return v;
    }
};

TEST_F(ParamCatalogueTest, EveryKeyIsCataloguedOnceAndFoundIgnoringCase)
{
    QSet<QString> seen;
    for (const ParamDef& def : ParamCatalogue()) {
        // Store and section are part of the identity, so the same key may appear in two stores
        // without being a duplicate.
        const QString id = QStringLiteral("%1/%2/%3")
                               .arg(int(def.store))
                               .arg(QLatin1String(def.section), QString::fromUtf8(def.key));
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
        // The choices are one text divided by | signs. Fewer than two would leave the user nothing
        // to choose between.
        if (def.form == ParamForm::Choice || def.form == ParamForm::ItemText) {
            EXPECT_GE(QString::fromUtf8(def.choices).split(u'|').size(), 2) << def.key;
        }
    }
    // Comparing with a std::string makes the test compare the characters; two plain char pointers
    // would be compared by address.
    EXPECT_EQ(FindParamDef(ParamStore::Rok, QStringLiteral("datazamkniecia"))->key,
              std::string("DATAZAMKNIECIA"));
    // This key stands for a whole family, one per dictionary, so a number after it still finds the
    // single entry. The next check shows that a letter after it does not.
    EXPECT_EQ(FindParamDef(ParamStore::Rok, QStringLiteral("DLUGINNEKART17"))->key,
              std::string("DLUGINNEKART"));
    EXPECT_EQ(FindParamDef(ParamStore::Rok, QStringLiteral("DLUGINNEKARTx")), nullptr);
    EXPECT_EQ(FindParamDef(ParamStore::Firm, QStringLiteral("DATAZAMKNIECIA")), nullptr) << "a year key";
}

TEST_F(ParamCatalogueTest, MissingAndUnreadableValuesShowTheirDefaults)
{
    // A new year: only what opening it stores (WERSJA_TB 1, DLUGKART ####, REFRESH 0).
    TParamValues v = LoadParamValues();
    // Control and the text it shows. Most of these have no stored value, so they pin the defaults
    // of the catalogue; a changed default shows up here.
    const struct
    {
        const char* control;
        const char* shown;
    } fresh[] = {
        {"medOkres1", "90"},
        {"medOkres2", "180"},
        {"medOkres3", "270"},
        {"medOkres4", "360"},
        {"cobRWTyp", "8"},
        {"rgpWersjaTB", "1"},
        {"edtRefresh", "0"},
        {"cbxNumeracja", "N"},
        {"cbxVatBezOdliczen", "T"},
        {"rgpVatWprowTyp", "1"},
        {"cbxSystemEDeklaracji", "1"},
        {"cbxSerwerJPK", "1"},
        {"rgpDeklVAT", "0"},
        {"cbxNumeracjaAnalityki", "N"},
        {"cbxAskPrzelew", "T"},
        {"cbxPodpowiadanieKont", "T"},
        {"cbxWydrukBezp", "N"},
        {"edtMargines", "10"},
        {"rgpWersjaPrzel", "0"},
        {"edtPrzelPrawo", "0"},
        {"edtSzer", "132"},
        {"edtWys", "64"},
        {"cbxStyl", "Elite"},
        {"ckbCondens", "T"},
        {"cbxPapier", "Folio"},
        {"cbxPodglad", "Pojedyncza strona"},
        {"cbxModel", "10"},
        {"ckbBezPolskich", "N"},
    };
    for (const auto& c : fresh)
        EXPECT_EQ(v.value(QLatin1String(c.control)), QString::fromUtf8(c.shown)) << c.control;

    // Covers both translation and fallback. The stored 10 is shown as item 9, because the list
    // counts from 0 and the stored numbers from 1, and an unreadable abc falls back to 8. The
    // fallback for unreadable text need not match a new year: WERSJA_TB gives 3 for x, while a new
    // year shows the 1 stored on opening.
    const struct
    {
        ParamStore store;
        const char* key;
        const char* stored;
        const char* control;
        const char* shown;
    } stored[] = {
        {ParamStore::Rok, "RACHWYNPODATK", "abc", "cobRWTyp", "8"},
        {ParamStore::Rok, "RACHWYNPODATK", "10", "cobRWTyp", "9"},
        {ParamStore::Rok, "WERSJA_TB", "x", "rgpWersjaTB", "3"},
        {ParamStore::Rok, "VATWPROWTYP", "D", "rgpVatWprowTyp", "0"},
        {ParamStore::Rok, "KRAGWPROWTYP", "W", "rgpKragWprowTyp", "1"},
        {ParamStore::Rok, "VATBEZODLICZEN", "N", "cbxVatBezOdliczen", "N"},
        {ParamStore::Rok, "VATBEZODLICZEN", "x", "cbxVatBezOdliczen", "T"},
        {ParamStore::Rok, "VAT7LEWY1", "7a", "edtVat7MargLewy1", "7a"},
        {ParamStore::Firm, "REFRESH", "co chwila", "edtRefresh", "0"},
        {ParamStore::Firm, "SYSTEM_EDEKLARACJI", "0", "cbxSystemEDeklaracji", "0"},
        {ParamStore::Firm, "JPK_SERWER_WYSYLKA", "7", "cbxSerwerJPK", "1"},
        {ParamStore::Firm, "ROZR_OKRES2", "45", "medOkres2", "45"},
        {ParamStore::UserData, "DRUK_MARG_GORA", "dużo", "edtMargines", "10"},
        {ParamStore::UserData, "PRZEL_DOL", "-3", "edtPrzelDol", "-3"},
        {ParamStore::UserData, "ASK_PRZELEW", "N", "cbxAskPrzelew", "N"},
        {ParamStore::UserData, "KOLORYKONT", "T", "cbxKoloryKont", "T"},
    };
    for (const auto& c : stored) {
        const QString key = QString::fromUtf8(c.key);
        const QString text = QString::fromUtf8(c.stored);
        // Values for the year and the firm are only set in the cache here, and the next load
        // already has to see them. User settings go to the file instead, and that write can fail,
        // hence the ASSERT.
        if (c.store == ParamStore::Rok) SetRokParam(key, text);
        if (c.store == ParamStore::Firm) SetFirmParam(key, text);
        if (c.store == ParamStore::UserData) {
            ASSERT_TRUE(WriteUserData(key, text));
        }
        EXPECT_EQ(LoadParamValues().value(QLatin1String(c.control)), QString::fromUtf8(c.shown))
            << c.key << "=" << c.stored;
    }
}

TEST_F(ParamCatalogueTest, CompositeControlsAndTheNonDeductibleAccounts)
{
    // One group of buttons stands for two flags: none set shows 0, the quarterly flag alone shows
    // 1, and with the D flag also set it shows 2.
    SetFirmParam(QStringLiteral("DEKL_VAT_KWART"), QStringLiteral("T"));
    EXPECT_EQ(LoadParamValues().value(QStringLiteral("rgpDeklVAT")), QStringLiteral("1"));
    SetFirmParam(QStringLiteral("DEKL_VAT_KWART_D"), QStringLiteral("T"));
    EXPECT_EQ(LoadParamValues().value(QStringLiteral("rgpDeklVAT")), QStringLiteral("2")) << "both: VAT-7D";

    // The second flag pair works with priorities too: IND_KONTRAH alone selects 1, but once
    // NIP_KONTRAH is also on, it wins and the group shows 0.
    SetFirmParam(QStringLiteral("IND_KONTRAH"), QStringLiteral("T"));
    TParamValues v = LoadParamValues();
    EXPECT_EQ(v.value(QStringLiteral("cbxNumeracjaAnalityki")), QStringLiteral("T"));
    EXPECT_EQ(v.value(QStringLiteral("rgrNumeracjaAnalityki")), QStringLiteral("1"));
    SetFirmParam(QStringLiteral("NIP_KONTRAH"), QStringLiteral("T"));
    EXPECT_EQ(LoadParamValues().value(QStringLiteral("rgrNumeracjaAnalityki")), QStringLiteral("0"));

    SetRokParam(QStringLiteral("VAT_INNY"), QStringLiteral("221-1"));
    EXPECT_EQ(LoadParamValues().value(QStringLiteral("cetVatInny")), QStringLiteral("221-1"));
    SetRokParam(QStringLiteral("VATBEZODLICZEN"), QStringLiteral("N"));
    EXPECT_EQ(LoadParamValues().value(QStringLiteral("cetVatInny")), QString()) << "not loaded while off";
    // The stored account survives the switch. The single-value load ignores the switch, so the
    // window can bring the account back when the option is turned on again.
    EXPECT_EQ(LoadParamValue(QStringLiteral("cetVatInny")), QStringLiteral("221-1"))
        << "loaded when switched on";
}

TEST_F(ParamCatalogueTest, SaveChecksStopAtTheFirstWrongField)
{
    const QString ageing = QStringLiteral("Podana wartość musi być większa niż początek okresu.");
    const struct
    {
        // The controls changed from the valid starting values. Everything not named keeps its
        // value, so a case fails only because of what it sets.
        std::vector<std::pair<const char*, const char*>> set;
        // The name of the field that stopped the check, which also shows how far the checks got.
        const char* control; // "" accepted
        QString message;
    } cases[] = {
        {{}, "", {}},
        {{{"medOkres1", "90"}, {"medOkres2", "180"}, {"medOkres3", "180"}, {"medOkres4", "360"}},
         "medOkres3",
         ageing},
        {{{"medOkres1", "1"}, {"medOkres2", "3"}, {"medOkres3", "5"}, {"medOkres4", "7"}}, "", {}},
        {{{"medOkres1", "1"}, {"medOkres2", "2"}}, "medOkres2", ageing},
        {{{"medOkres1", "0"}}, "medOkres1", ageing},
        {{{"medOkres4", ""}},
         "medOkres4",
         QStringLiteral("Pola określające przedziały czasowe wiekowania muszą być wypełnione.")},
        {{{"medOkres2", "1x"}}, "medOkres2", QStringLiteral("Należy wpisać liczbę dni.")},
        {{{"edtRefresh", "5s"}},
         "edtRefresh",
         QStringLiteral("Czas odświeżania baz danych nie został prawidłowo podany.")},
        {{{"edtVat7MargGora2", "1,5"}}, "", {}}, // margins count only for the printed form
        {{{"cbxVat7Oryginal", "T"},
          {"edtVat7MargLewy1", "5"},
          {"edtVat7MargGora1", "-2"},
          {"edtVat7MargLewy2", "0"},
          {"edtVat7MargGora2", "1,5"}},
         "edtVat7MargGora2",
         QStringLiteral("Wielkość marginesu musi być liczbą całkowitą [mm].")},
        {{{"cbxNumeracja", "T"}},
         "cbxNumeracja",
         QStringLiteral("Nie można włączyć numeracji jednolitej.\r\nTrzeba najpierw zdefinować wzorzec "
                        "[Kartoteki - Symbole dokumentów].")},
    };
    for (const auto& c : cases) {
        // Starts from fresh values for every case, so that a wrong entry from one case cannot make
        // the next one fail. For the ageing limits, each period starts the day after the previous
        // limit and must end later than it starts: after 1 the next period starts at 2, so 2 is
        // refused and 3 is accepted. The first limit needs more than 0.
        TParamValues v = validValues();
        for (const auto& [control, value] : c.set)
            v.insert(QLatin1String(control), QString::fromUtf8(value));
        // The margin 1,5 appears twice on purpose. With the original form switched off it is
        // accepted, and with it on it is refused, while 0 and -2 pass as whole numbers.
        const TParamCheck check = CheckParamValues(v);
        EXPECT_EQ(check.control, QLatin1String(c.control)) << c.control;
        EXPECT_EQ(check.message, c.message) << c.control;
    }
    // With a symbol of the common numbering, uniform numbering is accepted.
    yearSql(QStringLiteral(
        "insert into R00027QZ (ID, SYMBOL, MASKADOKUMENTU, WSZYSTKIE) values (9, NULL, '####', 'T')"));
    // The symbol row must be added only now, since the last case above relies on its absence. Its
    // WSZYSTKIE flag is what marks it as the common pattern; it has no symbol of its own.
    TParamValues v = validValues();
    v.insert(QStringLiteral("cbxNumeracja"), QStringLiteral("T"));
    EXPECT_TRUE(CheckParamValues(v).ok());
}

TEST_F(ParamCatalogueTest, AccountChecks)
{
    // One plain account, one marked as VAT and one for settlements, so that each reason for a
    // refusal has its own account.
    addAccount(1, "221", "N", "B");
    addAccount(2, "222", "T", "B");
    addAccount(3, "202", "N", "R");
    const QString vatOrSettlement =
        QStringLiteral("Nie można wybrać konta, które jest oznaczone jako konto VAT lub rozrachunkowe.");
    const QString missing = QStringLiteral("Podane konto nie istnieje.");
    const struct
    {
        const char* numer;
        AccountCheck check;
        QString message;
    } cases[] = {
        {"", AccountCheck::VatAccount, {}},
        {"221", AccountCheck::VatAccount, {}},
        {"222", AccountCheck::VatAccount, vatOrSettlement},
        {"202", AccountCheck::VatAccount, vatOrSettlement},
        {"999", AccountCheck::VatAccount, missing},
        {"222", AccountCheck::Exists, {}},
        {"999", AccountCheck::Exists, missing},
    };
    // An empty message means accepted. The Exists check looks only for the number, so 222 passes
    // there although the VatAccount check refuses it. A blank field is accepted, as leaving the
    // account out is allowed.
    for (const auto& c : cases)
        EXPECT_EQ(CheckParamAccount(QString::fromUtf8(c.numer), c.check), c.message) << c.numer;
}

TEST_F(ParamCatalogueTest, ValuesAreWrittenIntoTheCachesAndAppliedOrDropped)
{
    TParamValues v = validValues();
    // The values set here are the window's own, mostly list positions. The table further down
    // shows what each becomes in the database, the reverse of the translation made on loading.
    v.insert(QStringLiteral("cobRWTyp"), QStringLiteral("9"));
    v.insert(QStringLiteral("rgpVatWprowTyp"), QStringLiteral("0"));
    v.insert(QStringLiteral("rgpKragWprowTyp"), QStringLiteral("1"));
    v.insert(QStringLiteral("cbxVatBezOdliczen"), QStringLiteral("N"));
    // Filled in although the option it depends on is off. No row may be stored for it, as the
    // expected values below show.
    v.insert(QStringLiteral("cetVatInny"), QStringLiteral("222"));
    v.insert(QStringLiteral("cetVatNalez"), QStringLiteral("221"));
    v.insert(QStringLiteral("rgpDeklVAT"), QStringLiteral("2"));
    v.insert(QStringLiteral("cbxNumeracjaAnalityki"), QStringLiteral("T"));
    v.insert(QStringLiteral("rgrNumeracjaAnalityki"), QStringLiteral("1"));
    v.insert(QStringLiteral("edtRefresh"), QStringLiteral("30"));
    // The year's and the firm's values are written by separate calls, but both wait in their
    // caches for the one save below.
    WriteRokParamValues(v);
    WriteFirmParamValues(v);
    EXPECT_FALSE(onDisk("R00017QZ", "RACHWYNPODATK").isValid()) << "only in the cache";
    ASSERT_TRUE(FinishParamUpdates(true));

    const struct
    {
        const char* table;
        const char* key;
        // Position 9 is stored as 10, and choices 0 and 1 as the letters D and W. Choice 2 for the
        // declaration sets only the D flag and puts the quarterly one to N, although on loading
        // both flags together also show 2.
        QVariant value; // invalid: no row
    } cases[] = {
        {"R00017QZ", "RACHWYNPODATK", QStringLiteral("10")},
        {"R00017QZ", "VATWPROWTYP", QStringLiteral("D")},
        {"R00017QZ", "KRAGWPROWTYP", QStringLiteral("W")},
        {"R00017QZ", "VATBEZODLICZEN", QStringLiteral("N")},
        {"R00017QZ", "VAT_INNY", QVariant()},
        {"R00017QZ", "VATNALEZ", QStringLiteral("221")},
        {"R00017QZ", "NUM_NIEZAL", QStringLiteral("N")},
        {"R00017QZ", "WERSJA_TB", QStringLiteral("1")},
        {"R00017QZ", "DLUGKART1", QStringLiteral("####")},
        {"F00003QZ", "DEKL_VAT_KWART", QStringLiteral("N")},
        {"F00003QZ", "DEKL_VAT_KWART_D", QStringLiteral("T")},
        {"F00003QZ", "NIP_KONTRAH", QStringLiteral("N")},
        {"F00003QZ", "IND_KONTRAH", QStringLiteral("T")},
        {"F00003QZ", "SYSTEM_EDEKLARACJI", QStringLiteral("1")},
        {"F00003QZ", "JPK_SERWER_WYSYLKA", QStringLiteral("1")},
        {"F00003QZ", "ROZR_OKRES1", QStringLiteral("90")},
        {"F00003QZ", "ROZR_OKRES4", QStringLiteral("360")},
        {"F00003QZ", "REFRESH", QStringLiteral("30")},
    };
    // Compares QVariants, so an expected invalid value matches only a missing row and not an empty
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(onDisk(c.table, c.key), c.value) << c.key;

    // Contractor numbering off stores both flags off; a discard leaves the disk alone.
    v.insert(QStringLiteral("cbxNumeracjaAnalityki"), QStringLiteral("N"));
    // The second value to be dropped. It differs from the 30 already saved, so the cache itself
    // can show whether the discard worked.
    v.insert(QStringLiteral("edtRefresh"), QStringLiteral("60"));
    WriteFirmParamValues(v);
    QString cached;
    // The cache already holds the new N here, which shows that the values were really written
    // before being discarded.
    GetFirmParam(QStringLiteral("IND_KONTRAH"), cached);
    EXPECT_EQ(cached, QStringLiteral("N"));
    ASSERT_TRUE(FinishParamUpdates(false));
    // After the discard the cache has to return to the saved 30. If it kept the 60, a later save
    // could still store it.
    GetFirmParam(QStringLiteral("REFRESH"), cached);
    EXPECT_EQ(cached, QStringLiteral("30"));
    EXPECT_EQ(onDisk("F00003QZ", "IND_KONTRAH"), QVariant(QStringLiteral("T")));
}

TEST_F(ParamCatalogueTest, UserSettingsAndTextPrinterGoToTheUsersFile)
{
    TParamValues v = LoadParamValues();
    v.insert(QStringLiteral("cbxKolorujUjemne"), QStringLiteral("T"));
    v.insert(QStringLiteral("cbxAskPrzelew"), QStringLiteral("N"));
    v.insert(QStringLiteral("edtMargines"), QStringLiteral("15"));
    v.insert(QStringLiteral("cbxModel"), QStringLiteral("0"));
    v.insert(QStringLiteral("ckbCondens"), QStringLiteral("N"));
    v.insert(QStringLiteral("cbxStyl"), QStringLiteral("Pica"));
    // Set to false first, so that the true afterwards can only come from the write. The running
    // program thus follows the new setting without a restart.
    KolorujUjemne = false;
    // The last two codes could damage the file. A line break would let the rest, [X], start a
    // section of its own, and a name in brackets would itself read as a section heading. An empty
    // code is allowed and keeps its key.
    ASSERT_TRUE(WriteUserParamValues(v, {{QStringLiteral("Pogrubienie"), QStringLiteral("#27#69")},
                                         {QStringLiteral("Reset"), QString()},
                                         {QStringLiteral("Zły"), QStringLiteral("#27\n[X]")},
                                         {QStringLiteral("[Inna]"), QStringLiteral("#1")}}));
    EXPECT_TRUE(KolorujUjemne);
    // Compares the whole map, so a control that is written but not read back, or read from another
    // key, fails even if no single check names it.
    EXPECT_EQ(LoadParamValues(), v) << "read back as written";

    QString path;
    ASSERT_TRUE(GetUserIniFileName(path));
    // Opens the file on its own, so the following checks see the stored text and not values held
    // in memory.
    const sys::Ini ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("USER_DATA"), QStringLiteral("ASK_PRZELEW")),
              QStringLiteral("N"));
    EXPECT_EQ(ini.readString(QStringLiteral("USER_DATA"), QStringLiteral("DRUK_MARG_GORA")),
              QStringLiteral("15"));
    EXPECT_EQ(ini.readString(QStringLiteral("DRUKARKA TEKSTOWA"), QStringLiteral("Model")),
              QStringLiteral("0"));
    // This flag is stored as 0 or 1, unlike the T and N used under USER_DATA, so the window's N
    // has to become 0.
    EXPECT_EQ(ini.readString(QStringLiteral("DEFAULTS"), QStringLiteral("Condensed")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("DEFAULTS"), QStringLiteral("F. styl")), QStringLiteral("Pica"));
    EXPECT_EQ(ini.keys(QStringLiteral("ESCAPES")),
              (QStringList{QStringLiteral("Pogrubienie"), QStringLiteral("Reset")}))
        << "a code with a line break or a name the file cannot hold is left out";
    // Every name asked for comes back. One that the file does not hold has an empty code, just
    // like a key that is stored empty.
    EXPECT_EQ(ReadEscCodes({QStringLiteral("Pogrubienie"), QStringLiteral("Brak")}),
              (QMap<QString, QString>{{QStringLiteral("Pogrubienie"), QStringLiteral("#27#69")},
                                      {QStringLiteral("Brak"), QString()}}));
}

TEST_F(ParamCatalogueTest, DigitKeysAndUserDictionaries)
{
    // The first positions count from 0 and their keys from 1, so position 5 gives DLUGKART6. From
    // position 6 on, the key is built from the dictionary's id instead, here 42.
    EXPECT_EQ(DigitsKey(0, 0), QStringLiteral("DLUGKART1"));
    EXPECT_EQ(DigitsKey(5, 0), QStringLiteral("DLUGKART6"));
    EXPECT_EQ(DigitsKey(6, 42), QStringLiteral("DLUGINNEKART42"));
    // The number of digits is the number of # signs, kept between 1 and 9: an empty mask counts as
    // 1 and twelve signs are cut to 9.
    EXPECT_EQ(DigitsCount(QString()), 1);
    EXPECT_EQ(DigitsCount(QStringLiteral("####")), 4);
    EXPECT_EQ(DigitsCount(QStringLiteral("############")), 9);
    EXPECT_EQ(DigitsMask(3), QStringLiteral("###"));
    yearSql(
        QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (7, 2, 'Maszyny'), (4, 1, 'Auta')"));
    // The rows go in with the higher id first, so the expected list also shows that the result is
    // sorted. Each pair holds the dictionary's id and name.
    EXPECT_EQ(UserDictionaries(),
              (QList<QPair<int, QString>>{{4, QStringLiteral("Auta")}, {7, QStringLiteral("Maszyny")}}));
}

TEST_F(ParamCatalogueTest, PrintoutShowsTheFirmYearParameters)
{
    SetRokParam(QStringLiteral("NUM_NIEZAL"), QStringLiteral("T"));
    SetRokParam(QStringLiteral("VATNALICZ"), QStringLiteral("221-1"));
    SetRokParam(QStringLiteral("VATWPROW"), QStringLiteral("N"));
    SetRokParam(QStringLiteral("VATWPROWTYP"), QStringLiteral("D"));
    SetFirmParam(QStringLiteral("REFRESH"), QStringLiteral("30"));
    const struct
    {
        // The case without a row has to come first, since the following ones store the parameter
        // and nothing removes it again.
        const char* rachWyn; // "" no row
        const char* label;
    } variants[] = {{"", ""}, {"2", "Porównawczy wer. 2"}, {"10", "Kalkulacyjny (od 2016)"}, {"x", ""}};
    for (const auto& v : variants) {
        if (*v.rachWyn) SetRokParam(QStringLiteral("RACHWYNPODATK"), QString::fromUtf8(v.rachWyn));
        // A new report for every variant, as the texts are fixed when the pages are prepared and a
        // later change would not show.
        auto rep = CreateRepParametry(dm->tblParams);
        rep->prepare();
        ASSERT_EQ(rep->pageCount(), 1);
        const report::Page& page = rep->pageStore().pages[0];
        // An unreadable value prints an empty label, while the window shows its default for the
        // same text.
        EXPECT_EQ(page.textOf(QStringLiteral("qrdRWTyp")), QString::fromUtf8(v.label)) << v.rachWyn;
        // The rest of the page does not depend on this parameter, so it is checked once, in the
        // variant without a row.
        if (*v.rachWyn) continue;
        EXPECT_TRUE(page.containsText(QStringLiteral("Parametry programu ZOMU ORBIT - moduł QZ")));
        EXPECT_EQ(page.textOf(QStringLiteral("qrlFirma")), QStringLiteral("Alfa sp. z o.o."));
        EXPECT_EQ(page.textOf(QStringLiteral("qrlRok")), QStringLiteral("Rok obrachunkowy : 2024"));
        // A parameter that was never stored can print as a question mark, which keeps it apart
        // from one set to N, printed as Nie. Not every missing one does so: qrdAutoVatTyp prints a
        // default text.
        const struct
        {
            const char* element;
            const char* text;
        } rows[] = {
            {"qrdNumeracja", "Tak"},
            {"qrdVatNalicz", "221-1"},
            {"qrdWproZgoVat", "Nie"},
            {"qrdVatWprow", "Nie"},
            {"qrdVatWprowTyp", "- przy zapisie dokumentu"},
            {"qrdAutoVat", "?"},
            {"qrdAutoVatTyp", "- po wpisie do rejestru VAT"},
            {"qrdPrzychody", "?"},
            {"qrdRefresh", "30"},
            {"qrdSymbolFA", "?"},
        };
        for (const auto& r : rows)
            EXPECT_EQ(page.textOf(QLatin1String(r.element)), QString::fromUtf8(r.text)) << r.element;
        EXPECT_TRUE(page.textOf(QStringLiteral("qrlWersja")).contains(QStringLiteral("wersja ")))
            << "the footer";
    }
}

// Three documents whose order by date differs from the order of both their ids and their old
// numbers, so the result shows which one the renumbering follows. FV and KP have masks of their
// own, and the row without a symbol holds the common one.
class RenumberingTest : public ParamCatalogueTest
{
protected:
    void SetUp() override
    {
        // The base class has to open the year first, because the rows below go straight into its
        // database.
        ParamCatalogueTest::SetUp();
        yearSql(QStringLiteral(
            "insert into R00027QZ (ID, SYMBOL, MASKADOKUMENTU, NUMERSTARTOWY, WSZYSTKIE) values "
            "(1, 'FV', 'FV####', 1, 'N'), (2, 'KP', 'KP####', 1, 'N'), (3, NULL, '####', 1, 'T')"));
        // By date the order is document 2, 3, 1. By the old numbers 7, 3 and 2 it would be 3, 2,
        // 1.
        addDoc(1, "FV", "2024-03-05", 7);
        addDoc(2, "KP", "2024-03-01", 3);
        addDoc(3, "FV", "2024-03-02", 2);
    }
    // The numbering lock is the row with id -3. It should exist only while a renumbering or
    // another holder is at work.
    bool lockRowHeld()
    {
        return count(dm->dbFirmRok, QStringLiteral("select count(*) from R00007QZ where ID = -3")) > 0;
    }
};

TEST_F(RenumberingTest, UniformAndPerSymbolNumberingUnderTheNumberingLock)
{
    std::vector<std::pair<int, int>> progress;
    ASSERT_TRUE(RenumberAllDocuments(true, [&](int max, int done) { progress.emplace_back(max, done); }));
    // Document 2 of 1 March gets 0001, document 3 of 2 March gets 0002 and document 1 of 5 March
    // gets 0003, whatever their symbols.
    EXPECT_EQ(numbers(), QStringLiteral("0003 0001 0002")) << "every document by date under the common mask";
    // The callback gets the total first and the number done second, and the last call has to
    // report all three.
    EXPECT_EQ(progress.back(), std::make_pair(3, 3));
    EXPECT_FALSE(lockRowHeld()) << "the lock is released";

    ASSERT_TRUE(RenumberAllDocuments(false));
    // Each symbol now counts from its own starting number 1. In FV, document 3 is the earlier one
    // and gets 0001, document 1 gets 0002; the only KP document starts again at 0001.
    EXPECT_EQ(numbers(), QStringLiteral("FV0002 KP0001 FV0001"));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(RenumberingTest, RefusedWithoutRight113OrWhileAnotherUserHoldsTheLock)
{
    // The rights leave out exactly 113, so a refusal can only come from that one.
    loginAs(QStringLiteral("EWA"), QStringLiteral("1-112,114-255"));
    dialogs.answer(mrOk);
    EXPECT_FALSE(RenumberAllDocuments(true));
    EXPECT_EQ(numbers(), QStringLiteral("x x x"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("Brak uprawnień")))
        << dialogs.messages()[0].request.text.toStdString();
    // The right is tested without leaving a lock behind, so a user who may not renumber does not
    // hold up the others.
    EXPECT_FALSE(lockRowHeld());

    // A user with all rights, so that the second refusal can only come from the lock.
    loginAs(QStringLiteral("OLA"), QStringLiteral("all"));
    // A second connection to the same folder plays the other workstation: its lock row lands in
    // the same table that the renumbering looks at.
    db::Database other(QStringLiteral("dbOtherWorkstation"));
    other.setFolder(dm->dbFirmRok.folder());
    other.open();
    QString refused;
    ASSERT_TRUE(
        LockDokument(other, kLockNumeracja, QStringLiteral("ANNA"), QStringLiteral("Anna Nowak"), refused));
    // Removes the message about missing rights, so that the count below covers the second attempt
    // only.
    dialogs.clear();
    dialogs.answer(mrOk);
    EXPECT_FALSE(RenumberAllDocuments(true));
    EXPECT_EQ(numbers(), QStringLiteral("x x x"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Nie można przenumerować dokumentów gdyż inny użytkownik zapisuje dokument.\r\n"
                             "Spróbuj ponownie za chwilę."));
    // A refused attempt must not clean up a lock it never got. If it deleted the row, a third user
    // could start renumbering while Anna is still saving.
    EXPECT_EQ(value(dm->dbFirmRok, QStringLiteral("select IDENT from R00007QZ where ID = -3")).toString(),
              QStringLiteral("ANNA"))
        << "the holder keeps his lock";
}

} // namespace
