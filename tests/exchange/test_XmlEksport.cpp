// The XML export of marked documents: the file's bytes, its sections and the
// dictionary rows the documents use, and the style sheet beside it.
#include "XmlWymianaFixture.h"
#include "support/Golden.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// The record elements of a section, as text.
QString section(const QString& text, const QString& name)
{
    const qsizetype a = text.indexOf(QStringLiteral("<") + name + QStringLiteral(">"));
    const qsizetype b = text.indexOf(QStringLiteral("</") + name + QStringLiteral(">"));
    return a < 0 || b < 0 ? QString() : text.mid(a, b - a);
}

} // namespace

TEST_F(XmlWymianaTest, ExportWritesTheDocumentsAndExactlyTheRowsTheyUse)
{
    const Ksiega k = ksiega();
    // A marked document that is gone meanwhile is passed over without a gap in NUMER.
    const TEksportXmlWynik w = eksport({k.fv2, 999, k.fv1, k.wb1});
    ASSERT_TRUE(w.Written);
    EXPECT_EQ(w.Dokumenty, 3);
    EXPECT_TRUE(w.Bledy.isEmpty());
    const QString text = fileText();

    // The physical form: the declaration line, the root on one line, CR LF after each.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ZOMUORBIT_QZ DATABASE_VERSION=\"73\"><DOKUMENTY>"
        "<DOKUMENT NUMER=\"1\"><DOKUMENT_NAG><ID>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</ZOMUORBIT_QZ>\r\n")));
    EXPECT_EQ(text.count(u'\n'), 2);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("/>")));
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
    EXPECT_TRUE(
        text.contains(QStringLiteral("<NAZWASKROCONA>Kowalski &#38; Syn &#60;sp.j.&#62;</NAZWASKROCONA>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<OPIS>Sprzedaż &#39;towaru&#39;</OPIS>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<MIEJSCOWOSC>Łódź</MIEJSCOWOSC>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<DATAWPR>01-02-2024 10:15:00</DATAWPR>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<KWOTA>50,5</KWOTA>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<DATA_SPRZEDAZY></DATA_SPRZEDAZY>")));

    // Documents in ascending id order, numbered 1, 2, 3.
    EXPECT_LT(text.indexOf(QStringLiteral("<DOKUMENT NUMER=\"1\"><DOKUMENT_NAG><ID>%1<").arg(k.fv1)),
              text.indexOf(QStringLiteral("<DOKUMENT NUMER=\"2\"><DOKUMENT_NAG><ID>%1<").arg(k.wb1)));
    EXPECT_TRUE(text.contains(QStringLiteral("<DOKUMENT NUMER=\"3\"><DOKUMENT_NAG><ID>%1<").arg(k.fv2)));
    EXPECT_FALSE(text.contains(QStringLiteral("<DOKUMENT NUMER=\"4\"")));
    // Only the invoice has VAT entries; a posting without an item still has its empty sections.
    EXPECT_EQ(text.count(QStringLiteral("<REJESTRY_VAT>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<ROZRACHUNEK NOIMPORT=\"1\"><ROZLICZENIA NOIMPORT=\"1\"></ROZLICZENIA></ROZRACHUNEK></DEKRET>")));
    // The payment's allocation names the invoice's item as its counterpart.
    EXPECT_TRUE(
        text.contains(QStringLiteral("<ROZLICZENIE NUMER=\"1\"><IDROZR>%1</IDROZR><KONTO>201-1</KONTO>"
                                     "<STRONA>W</STRONA><NUMERDOW>FV 1/2024</NUMERDOW>"
                                     "<DATADOW>01-02-2024</DATADOW><KWOTA>1000</KWOTA><KWOTAWAL>0</KWOTAWAL>"
                                     "</ROZLICZENIE>")
                          .arg(k.item2)));

    // The sections in their order, each present.
    const char* order[] = {"DOKUMENTY",        "KONTA",           "SYMBOLE",    "STAWKI_VAT",
                           "SYMBOLE_REJ",      "KONTRAHENCI",     "PRACOWNICY", "RACHUNKI_BANKOWE",
                           "SRODKI_TRWALE",    "URZEDY_SKARBOWE", "UDZIALOWCY", "INNE_KART_NAGLOWKI",
                           "INNE_KART_POZYCJE"};
    qsizetype last = -1;
    for (const char* s : order) {
        const qsizetype at = text.indexOf(QStringLiteral("<%1>").arg(QLatin1String(s)));
        EXPECT_GT(at, last) << s;
        last = at;
    }
    // The accounts the postings name, once each, never their parents.
    const QString konta = section(text, QStringLiteral("KONTA"));
    for (const char* n : {"201-1", "700", "221", "130", "550-9"})
        EXPECT_EQ(konta.count(QStringLiteral("<NUMER>%1</NUMER>").arg(QLatin1String(n))), 1) << n;
    EXPECT_EQ(konta.count(QStringLiteral("<KONTO NUMER=")), 5);
    EXPECT_EQ(section(text, QStringLiteral("KONTRAHENCI")).count(QStringLiteral("<KONTRAHENT NUMER=")), 1);
    EXPECT_EQ(
        section(text, QStringLiteral("INNE_KART_NAGLOWKI")).count(QStringLiteral("<NAZWA>Projekty</NAZWA>")),
        1);
    EXPECT_EQ(
        section(text, QStringLiteral("INNE_KART_POZYCJE")).count(QStringLiteral("<INNE_KART_POZYCJA NUMER=")),
        1);
    EXPECT_EQ(section(text, QStringLiteral("SYMBOLE")).count(QStringLiteral("<SYMBOL NUMER=")), 2);
    EXPECT_EQ(section(text, QStringLiteral("SYMBOLE_REJ")).count(QStringLiteral("<SYMBOL_REJ NUMER=")), 1);
    EXPECT_EQ(section(text, QStringLiteral("STAWKI_VAT")).count(QStringLiteral("<STAWKA_VAT NUMER=")),
              count(*src, QStringLiteral("select count(*) from R00026QZ")));

    // No style sheet unless asked for.
    EXPECT_FALSE(text.contains(QStringLiteral("xml-stylesheet")));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/EksportQZ.xsl")));

    expectGolden(QStringLiteral("exchange/golden/EksportQZ.xml"), text);
}

TEST_F(XmlWymianaTest, ExportOfOneBareDocumentHasEverySection)
{
    symbol(*src, QStringLiteral("PK"));
    const int id = dokument(*src, QStringLiteral("PK"), 1, QDate(2024, 3, 1));
    ASSERT_TRUE(eksport({id}).Written);
    const QString text = fileText();
    EXPECT_TRUE(text.contains(
        QStringLiteral("</DOKUMENT_NAG><DEKRETY></DEKRETY></DOKUMENT></DOKUMENTY><KONTA></KONTA>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<SYMBOLE_REJ></SYMBOLE_REJ><KONTRAHENCI></KONTRAHENCI>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<INNE_KART_POZYCJE></INNE_KART_POZYCJE></ZOMUORBIT_QZ>")));
}

TEST_F(XmlWymianaTest, StyleSheetGoesBesideTheFileInWindows1250)
{
    const Ksiega k = ksiega();
    path = dir.path() + QStringLiteral("/Luty.xml");
    ASSERT_TRUE(eksport({k.fv1}, true).Written);
    EXPECT_TRUE(fileText().contains(
        QStringLiteral("?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"Luty.xsl\"?>\r\n<ZOMUORBIT_QZ ")));
    QFile xsl(dir.path() + QStringLiteral("/Luty.xsl"));
    ASSERT_TRUE(xsl.open(QIODevice::ReadOnly));
    const QByteArray bytes = xsl.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
    EXPECT_TRUE(bytes.contains("WD-xsl"));
    EXPECT_TRUE(bytes.contains("DOKUMENTY KSI\xCA\x47OWE")); // "Ę" in Windows-1250
    EXPECT_EQ(XslFileName(QString()), QStringLiteral("EksportQZ.xsl"));
}
