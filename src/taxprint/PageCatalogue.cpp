// The pages of the older PIT-5, PIT-5L, PIT-5/A, CIT-2 and CIT-2/O forms. Each PIT
// page is given by its fill (the positions in fill order with their print kinds,
// the guarded groups), its left-aligned text positions, its background boxes and
// the wording it shows; each CIT page by its data-aware texts by kind. The library
// does not carry the official drawings, so every page is drawn plainly (PlainLayout).
#include "taxprint/PageCatalogue.h"

#include "taxprint/PlainLayout.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace taxprint {

namespace {

// For the Polish wording, whose letters need UTF-8 decoding. Class names, fill programs and
// position lists are plain ASCII and go through fromLatin1 instead.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// ---- what the boxes hold

struct Caption
{
    // Empty for a position without a caption: pitPage() reads the table with value(), which then
    // gives an empty text and a span of 1.
    QString text;
    int span = 1;
};
using Captions = QHash<QString, Caption>;

// Captions of a run of positions from `first` on.
void run(Captions& c, int first, std::initializer_list<std::pair<const char*, int>> texts)
{
    // The number grows by one for each text, whatever its span, so the list must name consecutive
    // positions without gaps. A position captioned twice keeps the later text.
    int n = first;
    for (const auto& [text, span] : texts)
        c.insert(QString::number(n++), {u8(text), span});
}

// Covers position 1 and positions 4 to 18, the person and address part that opens the first PIT-5
// and PIT-5L pages. Positions 2 and 3 get no caption, and the fill programs of those pages skip
// them too.
void identity(Captions& c)
{
    run(c, 1, {{"Identyfikator podatkowy NIP podatnika", 2}});
    run(c, 4,
        {{"Miesiąc / rok", 1},
         {"Urząd skarbowy, do którego adresowana jest deklaracja", 4},
         {"Nazwisko", 2},
         {"Pierwsze imię", 1},
         {"Data urodzenia", 1},
         {"Kraj", 1},
         {"Województwo", 1},
         {"Powiat", 1},
         {"Gmina", 1},
         {"Ulica", 2},
         {"Nr domu", 1},
         {"Nr lokalu", 1},
         {"Miejscowość", 2},
         {"Kod pocztowy", 1},
         {"Poczta", 1}});
}

// Takes nine positions, from first to first + 8: starting at 65 it ends at 73, and the next
// business begins at 74. The callers' start numbers depend on this count.
void business(Captions& c, int first)
{
    run(c, first,
        {{"NIP", 1},
         {"REGON", 1},
         {"Pełna nazwa", 2},
         {"Miejsce prowadzenia działalności", 2},
         {"Udział (%)", 1},
         {"Przychód", 1},
         {"Koszty uzyskania przychodu", 1},
         {"Dochód", 1},
         {"Strata", 1}});
}

// Takes seven positions, from first to first + 6: a rental at 113 ends at 119 and the next starts
// at 120.
void rental(Captions& c, int first)
{
    run(c, first,
        {{"Źródło przychodów", 2},
         {"Miejsce położenia przedmiotu", 1},
         {"Udział (%)", 1},
         {"Przychód", 1},
         {"Koszty uzyskania przychodu", 1},
         {"Dochód", 1},
         {"Strata", 1}});
}

// A business in a special economic zone; the 2001 form has no full name.
void zone(Captions& c, int first, bool fullName)
{
    // Takes 15 positions without the full name and 16 with it. From 83 without the name the rules
    // of taxation fall on 90 and the last amount on 97; from 82 with the name they fall on 90 and
    // 97 as well.
    int n = first;
    run(c, n, {{"Rodzaj działalności", 1}, {"NIP", 1}, {"REGON", 1}});
    n += 3;
    // The post-increment moves the rest of the run one position on. Without the full name, n stays
    // where the place of business belongs.
    if (fullName) run(c, n++, {{"Pełna nazwa", 1}});
    run(c, n,
        {{"Miejsce prowadzenia działalności", 1},
         {"Nr zezwolenia", 1},
         {"Data wydania zezwolenia", 1},
         {"Data rozpoczęcia działalności", 1},
         {"Zasady opodatkowania", 4},
         {"Udział (%)", 1},
         {"Przychód", 1},
         {"Koszty uzyskania przychodu", 1},
         {"Dochód", 1},
         {"Strata", 1},
         {"Dochód zwolniony", 1},
         {"Kwota zwiększająca podstawę opodatkowania", 2}});
}

// Captions of the squares that share one position, in order: 90_1, 90_2 and 90_3 take the first,
// second and third text.
const char* const kRules[] = {"1. podatnik nie korzysta ze zwolnień i preferencji",
                              "2. podatnik korzysta z preferencji", "3. podatnik korzysta ze zwolnienia"};

// ---- the PIT pages

struct PitPage
{
    // Becomes the page's class name and the key of pageIndex(). The pages shared by the forms of
    // 2003 and 2004 start with an empty name, which must be filled in before the form is added.
    const char* className;
    int boxes;
    // Steps separated by commas, positions followed by the letter of their print kind. A bracketed
    // part with "if" and a position is a group guarded by that position. The order is that of
    // filling, not of the boxes on the page.
    const char* fill;
    // Matters only for positions of the kind Text; pitPage() ignores the list for other kinds.
    const char* left;
    // Sections: "position:title|position:title".
    const char* sections;
    // A plain function pointer, so the lambdas given here cannot capture anything. A null pointer
    // is allowed and leaves the boxes without captions.
    void (*captions)(Captions&);
};

struct PitForm
{
    // The number findFormSet() looks for. pitPage() and catalogue() also test it directly: 106 and
    // 107 for the data set of their own, 108 as the attachment, and 105, 107 and 108 for the fill
    // argument. A renumbered form needs those tests changed too.
    qint32 set;
    const char* form;
    const char* title;
    const char* edition;
    // The name of the label that shows the edition. For a form whose edition depends on the fill,
    // pitPage() adds a caption change under a fixed name, and the two names must agree:
    // "qrlWersja" for set 105, "lblWersja" for 107 and 108.
    const char* editionName;
    PageShape shape;
    const char* reportName; // "%1" stands for the page number; empty: the class itself
    QColor boxColour;
    // None for a form with one edition. Any other value makes pitPage() add the pair of edition
    // numbers to each page of the form.
    EditionKind editionKind;
    std::vector<PitPage> pages;
};

const QColor kGrey243(243, 243, 243);
const QColor kLight3D(227, 227, 227); // the system colour for light 3-D elements

void captionsPage1(Captions& c)
{
    identity(c);
}

const char* const kPit5Title = "DEKLARACJA NA ZALICZKĘ MIESIĘCZNĄ NA PODATEK DOCHODOWY";
const char* const kPit5LTitle = "DEKLARACJA NA ZALICZKĘ MIESIĘCZNĄ NA PODATEK DOCHODOWY WEDŁUG STAWKI 19%";
const char* const kPit5ADesigned =
    "Załącznik do deklaracji na zaliczkę miesięczną na podatek dochodowy (PIT-5)";
const char* const kPit5ALater =
    "Załącznik do deklaracji na zaliczkę miesięczną na podatek dochodowy (PIT-5) oraz do deklaracji na "
    "zaliczkę miesięczną na podatek dochodowy według stawki 19% (PIT-5L).";

// The number before the colon is the position whose box opens the section. A title whose number is
// not among the page's filled positions would not be drawn.
const char* const kSecPage1Pit5 =
    "5:A. MIEJSCE SKŁADANIA DEKLARACJI|6:B. DANE PODATNIKA|19:C. DOCHÓD / STRATA|"
    "31:D. DOCHÓD PO ODLICZENIU DOCHODÓW ZWOLNIONYCH I STRAT";
const char* const kSecPage1Pit5L =
    "5:A. MIEJSCE SKŁADANIA DEKLARACJI|6:B. DANE PODATNIKA|19:C. DOCHÓD / STRATA|"
    "23:D. ODLICZENIA OD DOCHODU";

// The order of forms and pages here decides the page indexes, because catalogue() numbers the
// pages as it adds them. Within a form, the order of the pages gives their printed numbers.
std::vector<PitForm> pitForms()
{
    using K = EditionKind;
    std::vector<PitForm> forms;
    // 2001: window pages, each holding its report component qrPit5New_n.
    forms.push_back(
        {101,
         "PIT-5",
         kPit5Title,
         "(10)",
         "txtEdycja",
         PageShape::Window,
         "qrPit5New_%1",
         kGrey243,
         K::None,
         {{"TfrmRepPIT5_New_1", 12, "1 T, 4-7 T, 8 D, 9-18 T, 19-34 A", "5, 6, 7", kSecPage1Pit5,
           captionsPage1},
          {"TfrmRepPIT5_New_2", 16, "35-42 A, 43 T, 44-48 A", "43",
           "35:E. ODLICZENIA OD DOCHODU|41:F. ODLICZENIA INWESTYCYJNE, DOCHODY ZWOLNIONE, DOCHÓD PO "
           "ODLICZENIACH",
           [](Captions& c) {
               // Position 43 is the one text among the amounts of this page, so it alone is
               // captioned and gets a double width.
               run(c, 43, {{"Rodzaj odliczenia", 2}});
           }},
          {"TfrmRepPIT5_New_3", 16,
           "49 A, 50 W, 51-54 A, [if 55: 55 T, 57 D], 56 A, 58-64 A, 65-69 T, 70-73 A, [if 74: 74-78 T, "
           "79-82 A]",
           "67, 68, 76, 77",
           "49:I. PODSTAWA OPODATKOWANIA|51:J. OBLICZENIE ZALICZKI|65:K. POZAROLNICZA DZIAŁALNOŚĆ "
           "GOSPODARCZA",
           [](Captions& c) {
               run(c, 50, {{"Podstawa opodatkowania (po zaokrągleniu)", 2}});
               // Positions 55 and 57 form one guarded group, while 56 between them is filled on
               // its own. The page is still drawn as 55, 56, 57, since pitPage() sorts the
               // positions.
               run(c, 55, {{"Numer decyzji", 2}});
               run(c, 57, {{"Data decyzji", 1}});
               // The first business, 65 to 73, is filled without a guard; the second, 74 to 82,
               // only as a guarded group.
               business(c, 65);
               business(c, 74);
           }},
          {"TfrmRepPIT5_New_4", 12,
           "[if 83: 83-87 T, 88-89 D, 90_1-90_3 X, 91 T, 92-97 A], "
           "[if 98: 98-102 T, 103-104 D, 105_1-105_3 X, 106 T, 107-112 A], "
           "[if 113: 113-115 T, 116-119 A], [if 120: 120-122 T, 123-126 A], 127-130 C, 131-132 T, 133 D",
           "83, 86, 87, 98, 101, 102, 113, 114, 120, 121",
           "83:L. DZIAŁALNOŚĆ W SPECJALNEJ STREFIE EKONOMICZNEJ|113:M. NAJEM, PODNAJEM, DZIERŻAWA|"
           "127:N. INFORMACJA O ZAŁĄCZNIKACH|131:O. OŚWIADCZENIE I PODPIS PODATNIKA",
           [](Captions& c) {
               // The 2001 zone blocks have 15 positions each, 83 to 97 and 98 to 112, which is why
               // the rentals start at 113. Passing true here would shift the captions from the
               // fourth on by one.
               zone(c, 83, false);
               zone(c, 98, false);
               rental(c, 113);
               rental(c, 120);
               // Seven captions for 127 to 133: four counts of attachments, then the name, surname
               // and date of the declaration.
               run(c, 127,
                   {{"PIT-5/A", 1},
                    {"PIT-5/X", 1},
                    {"SSE-M", 1},
                    {"Spisy z natury", 1},
                    {"Imię", 1},
                    {"Nazwisko", 2},
                    {"Data wypełnienia deklaracji", 1}});
           }}}});
    // 2002: report pages from here on.
    forms.push_back(
        {102,
         "PIT-5",
         kPit5Title,
         "(11)",
         "txtEdycja",
         PageShape::Report,
         "",
         kGrey243,
         K::None,
         {{"TfrmRepPIT5_V11_1", 12, "1 T, 4-7 T, 8 S, 9-18 T, 19-33 A", "5, 6, 7", kSecPage1Pit5,
           captionsPage1},
          {"TfrmRepPIT5_V11_2", 16, "34-41 A, 42 T, 43-47 A", "42",
           "34:E. ODLICZENIA OD DOCHODU|40:F. ODLICZENIA INWESTYCYJNE, DOCHODY ZWOLNIONE, DOCHÓD PO "
           "ODLICZENIACH",
           [](Captions& c) {
               // The same caption as on the 2001 page, one position lower, because the first page
               // of this edition ends at 33 instead of 34.
               run(c, 42, {{"Rodzaj odliczenia", 2}});
           }},
          {"TfrmRepPIT5_V11_3", 16,
           "48 A, 49 W, 50-53 A, [if 54: 54 T, 56 S], 55 A, 57-63 A, 64-67 T, 68 N, 69-72 A, "
           "[if 73: 73-76 T, 77 N, 78-81 A]",
           "66, 67, 75, 76",
           "48:I. PODSTAWA OPODATKOWANIA|50:J. OBLICZENIE ZALICZKI|64:K. POZAROLNICZA DZIAŁALNOŚĆ "
           "GOSPODARCZA",
           [](Captions& c) {
               run(c, 49, {{"Podstawa opodatkowania (po zaokrągleniu)", 2}});
               run(c, 54, {{"Numer decyzji", 2}});
               run(c, 56, {{"Data decyzji", 1}});
               // The blocks 64 to 72 and 73 to 81 match the unguarded and the guarded part of the
               // fill.
               business(c, 64);
               business(c, 73);
           }},
          {"TfrmRepPIT5_V11_4", 13,
           "[if 82: 82-87 T, 88-89 S, 90_1-90_3 B, 91 N, 92-97 A], "
           "[if 98: 98-103 T, 104-105 S, 106_1-106_3 B, 107 N, 108-113 A], "
           "[if 114: 114-115 T, 116 N, 117-120 A], [if 121: 121-122 T, 123 N, 124-127 A], 128-130 C+, 131 S",
           "82, 85, 87, 98, 101, 103, 114, 115, 121, 122",
           "82:L. DZIAŁALNOŚĆ W SPECJALNEJ STREFIE EKONOMICZNEJ|114:M. NAJEM, PODNAJEM, DZIERŻAWA|"
           "128:N. INFORMACJA O ZAŁĄCZNIKACH|131:O. OŚWIADCZENIE PODATNIKA",
           [](Captions& c) {
               // With the full name a zone block has 16 positions, 82 to 97 and 98 to 113. The
               // rentals follow at 114 and 121 and the attachments at 128.
               zone(c, 82, true);
               zone(c, 98, true);
               rental(c, 114);
               rental(c, 121);
               run(c, 128,
                   {{"PIT-5/A", 1},
                    {"PIT-5/X", 1},
                    {"Spisy z natury", 1},
                    {"Data wypełnienia deklaracji", 1}});
           }}}});
    // 2003 and 2004 share the pages but for the declaration date of 2003.
    auto pit5Pages2003 = [](bool declarationDate) {
        // The class names are left empty for the two callers to set. The flag changes the last
        // page alone: with it, position 133 is filled and section O is opened there.
        std::vector<PitPage> pages{
            {"", 12, "1 T, 4-7 T, 8 S, 9-18 T, 19-33 A", "5, 6, 7", kSecPage1Pit5, captionsPage1},
            {"", 17, "34-36 A, 37 T, 38 A, 39 T, 40-45 A, 46 W, 47 A", "37, 39",
             "34:E. ODLICZENIA OD DOCHODU|40:F-H. ODLICZENIA INWESTYCYJNE, DOCHODY ZWOLNIONE, DOCHÓD PO "
             "ODLICZENIACH|"
             "45:I. PODSTAWA OPODATKOWANIA I OBLICZENIE PODATKU",
             [](Captions& c) {
                 run(c, 37, {{"Rodzaj wydatków", 2}});
                 run(c, 39, {{"Rodzaj odliczenia", 2}});
                 run(c, 46, {{"Podstawa opodatkowania (po zaokrągleniu)", 2}});
             }},
            {"", 14,
             "48-50 A, 51 T, 52-56 A, 57-58 T, 59-65 A, [if 66: 66-69 T, 70 P, 71-74 A], "
             "[if 75: 75-78 T, 79 P, 80-83 A]",
             "51, 57, 58, 68, 69, 77, 78",
             "48:J. OBLICZENIE ZALICZKI|66:K. POZAROLNICZA DZIAŁALNOŚĆ GOSPODARCZA",
             [](Captions& c) {
                 run(c, 51, {{"Rodzaj odliczenia", 2}});
                 // Positions 57 and 58, the numbers and the dates of the decisions; both are also
                 // in the left-aligned list above.
                 run(c, 57, {{"Numery decyzji", 2}, {"Daty decyzji", 2}});
                 // Unlike the first business of the earlier editions, 66 to 74 is guarded here as
                 // well, so both blocks on the page depend on their first position.
                 business(c, 66);
                 business(c, 75);
             }},
            {"", 13,
             declarationDate
                 ? "[if 84: 84-89 T, 90-91 S, 92_1-92_3 B, 93 P, 94-99 A], [if 100: 100-105 T, 106-107 S, "
                   "108_1-108_3 B, 109 P, 110-115 A], [if 116: 116-117 T, 118 P, 119-122 A], "
                   "[if 123: 123-124 T, 125 P, 126-129 A], 130-132 N+, 133 S0"
                 : "[if 84: 84-89 T, 90-91 S, 92_1-92_3 B, 93 P, 94-99 A], [if 100: 100-105 T, 106-107 S, "
                   "108_1-108_3 B, 109 P, 110-115 A], [if 116: 116-117 T, 118 P, 119-122 A], "
                   "[if 123: 123-124 T, 125 P, 126-129 A], 130-132 N+",
             "84, 87, 89, 100, 103, 105, 116, 117, 123, 124",
             declarationDate ? "84:L. DZIAŁALNOŚĆ W SPECJALNEJ STREFIE EKONOMICZNEJ|116:M. NAJEM, PODNAJEM, "
                               "DZIERŻAWA|130:N. INFORMACJA O ZAŁĄCZNIKACH|133:O. OŚWIADCZENIE PODATNIKA"
                             : "84:L. DZIAŁALNOŚĆ W SPECJALNEJ STREFIE EKONOMICZNEJ|116:M. NAJEM, PODNAJEM, "
                               "DZIERŻAWA|130:N. INFORMACJA O ZAŁĄCZNIKACH",
             [](Captions& c) {
                 zone(c, 84, true);
                 zone(c, 100, true);
                 rental(c, 116);
                 rental(c, 123);
                 // The fourth caption belongs to 133. It does no harm when the declaration date is
                 // off: captions are looked up for filled positions, and 133 is then not among
                 // them.
                 run(c, 130,
                     {{"PIT-5/A", 1},
                      {"PIT-5/X", 1},
                      {"Spisy z natury", 1},
                      {"Data wypełnienia deklaracji", 1}});
             }}};
        return pages;
    };
    {
        PitForm f{103,      "PIT-5", kPit5Title,         "(12)", "txtEdycja", PageShape::Report, "",
                  kLight3D, K::None, pit5Pages2003(true)};
        const char* names[] = {"TfrmRepPIT5_V12_1", "TfrmRepPIT5_V12_2", "TfrmRepPIT5_V12_3",
                               "TfrmRepPIT5_V12_4"};
        // Relies on the names standing in page order and on there being as many of them as pages,
        // four. Without this step the pages would share an empty name, and pageIndex() could not
        // tell them apart.
        for (int i = 0; i < 4; ++i)
            f.pages[size_t(i)].className = names[i];
        forms.push_back(std::move(f));
    }
    {
        PitForm f{104,      "PIT-5", kPit5Title,          "(13)", "txtEdycja", PageShape::Report, "",
                  kLight3D, K::None, pit5Pages2003(false)};
        const char* names[] = {"TfrmRepPIT5_V13_1", "TfrmRepPIT5_V13_2", "TfrmRepPIT5_V13_3",
                               "TfrmRepPIT5_V13_4"};
        // Set 104 differs from 103 in the edition number, the class names and the declaration date
        // on the last page.
        for (int i = 0; i < 4; ++i)
            f.pages[size_t(i)].className = names[i];
        forms.push_back(std::move(f));
    }
    // From 2005: one page class for two editions of the form.
    forms.push_back(
        {105,
         "PIT-5",
         kPit5Title,
         "(14)",
         "qrlWersja",
         PageShape::Report,
         "",
         kLight3D,
         K::Pit5,
         {{"TfrmRepPIT5_V14_1", 12, "1 T, 4-7 T, 8 S, 9-18 T, 19-33 A", "5, 6, 7", kSecPage1Pit5,
           captionsPage1},
          {"TfrmRepPIT5_V14_2", 19, "34-35 A, 36 T, 37 A, 38 T, 39-43 A, 44 W, 45-48 A, 49 T, 50 A",
           "36, 38, 49",
           "34:E. ODLICZENIA OD DOCHODU|39:F-H. ODLICZENIA INWESTYCYJNE, DOCHODY ZWOLNIONE, DOCHÓD PO "
           "ODLICZENIACH|"
           "43:I. PODSTAWA OPODATKOWANIA|45:J.1. OBLICZENIE PODATKU|49:J.2. ODLICZENIA OD PODATKU",
           [](Captions& c) {
               run(c, 36, {{"Rodzaj wydatków", 2}});
               run(c, 38, {{"Rodzaj odliczenia", 2}});
               // Two captions in one run, for 44 and 45. The wording about rounding is not part of
               // the caption, because it changes with the edition; it comes from kEditionNotes as
               // a note in box 44.
               run(c, 44, {{"Podstawa opodatkowania", 2}, {"Podatek", 2}});
               run(c, 49, {{"Rodzaj odliczenia", 2}});
           }},
          {"TfrmRepPIT5_V14_3", 13,
           "51 A, 52-54 E, 55-56 T, 57-63 E, [if 64: 64-67 T, 68 P, 69-72 A], [if 73: 73-76 T, 77 P, 78-81 "
           "A], "
           "[if 82: 82-85 T, 86 P, 87-90 A], [if 91: 91-94 T, 95 P, 96-99 A]",
           "55, 56, 66, 67, 75, 76, 84, 85, 93, 94",
           "51:J. OBLICZENIE ZALICZKI|64:K. POZAROLNICZA DZIAŁALNOŚĆ GOSPODARCZA",
           [](Captions& c) {
               run(c, 52, {{"Kwota", 2}});
               // Runs from 54 to 57: the advance, the numbers and dates of the decisions, and an
               // amount. Position 53 is filled but has no caption.
               run(c, 54, {{"Zaliczka", 2}, {"Numery decyzji", 2}, {"Daty decyzji", 2}, {"Kwota", 2}});
               // Four blocks of nine positions follow one another, 64, 73, 82 and 91, the last one
               // ending at 99; the next page goes on from 100.
               business(c, 64);
               business(c, 73);
               business(c, 82);
               business(c, 91);
           }},
          {"TfrmRepPIT5_V14_4", 13,
           "[if 100: 100-105 T, 106-107 S, 108_1-108_3 B, 109 P, 110-115 A], [if 116: 116-121 T, 122-123 S, "
           "124_1-124_3 B, 125 P, 126-131 A], [if 132: 132-133 T, 134 P, 135-138 A], "
           "[if 139: 139-140 T, 141 P, 142-145 A], 146-149 N+",
           "100, 103, 105, 116, 119, 121, 132, 133, 139, 140",
           "100:L. DZIAŁALNOŚĆ W SPECJALNEJ STREFIE EKONOMICZNEJ|132:M. NAJEM, PODNAJEM, DZIERŻAWA|"
           "146:N. INFORMACJA O ZAŁĄCZNIKACH",
           [](Captions& c) {
               // Zones at 100 and 116 with 16 positions each, rentals at 132 and 139 with seven
               // each, and the attachments from 146.
               zone(c, 100, true);
               zone(c, 116, true);
               rental(c, 132);
               rental(c, 139);
               run(c, 146, {{"PIT-5/A", 1}, {"PIT-5/X", 1}, {"SSE-M", 1}, {"Spisy z natury", 1}});
           }}}});
    // PIT-5L of 2004.
    const char* const pit5LPage2Sections =
        "25:E. DOCHÓD PO ODLICZENIACH|26:F. PODSTAWA OPODATKOWANIA|28:G. OBLICZENIE ZALICZKI";
    // Used by both PIT-5L forms. Their second pages have the same positions and captions, and
    // differ in the print kinds of 31 to 33 and 36 to 42.
    auto pit5LPage2Captions = [](Captions& c) {
        run(c, 27, {{"Podstawa opodatkowania", 2}});
        run(c, 31, {{"Zaliczki za poprzednie miesiące", 2}, {"Zaliczka za miesiąc", 2}});
        run(c, 34, {{"Numery decyzji", 2}, {"Daty decyzji", 2}});
    };
    // The guard is the third position of a block, the full name: 45 for the block 43 to 51. On the
    // PIT-5 pages a business is guarded by its first position instead.
    const char* const pit5LPage3Fill =
        "[if 45: 43-46 T, 47 P, 48-51 A], [if 54: 52-55 T, 56 P, 57-60 A], [if 63: 61-64 T, 65 P, 66-69 A], "
        "[if 72: 70-73 T, 74 P, 75-78 A], 79-81 C+";
    const char* const pit5LPage3Sections =
        "43:H. POZAROLNICZA DZIAŁALNOŚĆ GOSPODARCZA|79:I. INFORMACJA O ZAŁĄCZNIKACH";
    auto pit5LPage3Captions = [](Captions& c) {
        // The four starts are nine apart, matching the length of business(); the last block ends
        // at 78, just before the attachments at 79.
        for (int first : {43, 52, 61, 70})
            business(c, first);
        run(c, 79, {{"PIT-5/A", 1}, {"PIT-5/X", 1}, {"Spisy z natury", 1}});
    };
    forms.push_back({106,
                     "PIT-5L",
                     kPit5LTitle,
                     "(1)",
                     "txtEdycja",
                     PageShape::Report,
                     "",
                     kLight3D,
                     K::None,
                     {{"TfrmRepPIT5L_V1_1", 12, "1 T, 4-7 T, 8 S, 9-18 T, 19-24 A", "5, 6, 7", kSecPage1Pit5L,
                       captionsPage1},
                      {"TfrmRepPIT5L_V1_2", 15, "25-26 A, 27 W, 28-33 A, 34-35 T, 36-42 A", "34, 35",
                       pit5LPage2Sections, pit5LPage2Captions},
                      {"TfrmRepPIT5L_V1_3", 11, pit5LPage3Fill, "45, 46, 54, 55, 63, 64, 72, 73",
                       pit5LPage3Sections, pit5LPage3Captions}}});
    // The second and later PIT-5L edition, chosen at fill time by the edition kind. The third page
    // reuses the fill, sections and captions of set 106, so a change to those strings alters both
    // forms.
    forms.push_back({107,
                     "PIT-5L",
                     kPit5LTitle,
                     "(2)",
                     "lblWersja",
                     PageShape::Report,
                     "",
                     kLight3D,
                     K::Pit5L,
                     {{"TfrmRepPIT5L_V2_1", 12, "1 T, 4-7 T, 8 S, 9-18 T, 19-24 A", "5, 6, 7", kSecPage1Pit5L,
                       captionsPage1},
                      {"TfrmRepPIT5L_V2_2", 15, "25-26 A, 27 W, 28-30 A, 31-33 E, 34-35 T, 36-42 E", "34, 35",
                       pit5LPage2Sections, pit5LPage2Captions},
                      {"TfrmRepPIT5L_V2_3", 11, pit5LPage3Fill, "45, 46, 54, 55, 63, 64, 72, 73",
                       pit5LPage3Sections, pit5LPage3Captions}}});
    // The attachment to PIT-5 and PIT-5L. It has its own first positions: 4 and 5 are the ends of
    // a period, where the main forms have a month and an office, so identity() cannot be used.
    forms.push_back(
        {108,
         "PIT-5/A",
         kPit5ADesigned,
         "(6)",
         "lblWersja",
         PageShape::Report,
         "",
         kLight3D,
         K::Pit5A,
         {{"TfrmRepPIT5A_1", 11,
           "1 T, 4-5 S, 6-7 T, 8 S, [if 11: 9-12 T, 13 N, 14-17 A], [if 20: 18-21 T, 22 N, 23-26 A], "
           "[if 29: 27-30 T, 31 N, 32-35 A], [if 38: 36-39 T, 40 N, 41-44 A], [if 47: 45-48 T, 49 N, 50-53 "
           "A]",
           "6, 7, 9-12, 18-21, 27-30, 36-39, 45-48",
           "6:A. DANE PODATNIKA|9:B. POZAROLNICZA DZIAŁALNOŚĆ GOSPODARCZA",
           [](Captions& c) {
               run(c, 1, {{"Identyfikator podatkowy NIP podatnika", 2}});
               run(c, 4,
                   {{"Okres od", 1},
                    {"Okres do", 1},
                    {"Nazwisko", 2},
                    {"Pierwsze imię", 1},
                    {"Data urodzenia", 1}});
               // Five businesses of nine positions, 9 to 53. As on the PIT-5L pages, the guard is
               // the third position of a block, for example 11 for 9 to 17.
               for (int first : {9, 18, 27, 36, 45})
                   business(c, first);
           }},
          {"TfrmRepPIT5A_2", 10,
           "[if 56: 54-57 T, 58 N, 59-62 A], 63-66 A, [if 67: 67-68 T, 69 N, 70-73 A], "
           "[if 76: 74-75 T, 76 N, 77-80 A], [if 81: 81-82 T, 83 N, 84-87 A], [if 88: 88-89 T, 90 N, 91-94 "
           "A], "
           "[if 95: 95-96 T, 97 N, 98-101 A], [if 102: 102-103 T, 104 N, 105-108 A], 109-112 A",
           "54-57, 67-68, 74-75, 81-82, 88-89, 95-96, 102-103",
           "54:B. POZAROLNICZA DZIAŁALNOŚĆ GOSPODARCZA (CIĄG DALSZY)|63:RAZEM Z DZIAŁALNOŚCI|"
           "67:C. NAJEM, PODNAJEM, DZIERŻAWA|109:RAZEM Z NAJMU",
           [](Captions& c) {
               // The sixth business, 54 to 62, continues the list of the first page and is
               // followed by the four totals at 63 to 66.
               business(c, 54);
               run(c, 63, {{"Przychód", 1}, {"Koszty uzyskania przychodu", 1}, {"Dochód", 1}, {"Strata", 1}});
               // Six rentals of seven positions, 67 to 108, so that their totals start at 109.
               for (int first : {67, 74, 81, 88, 95, 102})
                   rental(c, first);
               run(c, 109,
                   {{"Przychód", 1}, {"Koszty uzyskania przychodu", 1}, {"Dochód", 1}, {"Strata", 1}});
           }}}});
    return forms;
}

// The captions the edition of a fill changes, placed in or after a box.
struct EditionNote
{
    // Compared with the class name of a page; an entry with no matching page is never used.
    const char* page;
    // The same name is given to the drawn note and to the caption change, which is how the change
    // finds its label. It has to be unique within a page.
    const char* name;
    // The wording drawn into the page at first; the later one replaces it for the newer edition.
    const char* earlier;
    // An empty text means that the later edition shows nothing there: "zł,    gr" vanishes for
    // amounts that no longer have a grosz part.
    const char* later;
    // The number of the box that holds the note, as text. Where this is filled, `after` is empty,
    // and the other way round; some entries leave both empty and are tied to no box.
    const char* noteOf;
    const char* after;
};

// Entries exist for the pages of sets 105 and 107, the forms whose wording changes with the
// edition. The attachment, set 108, has its changed texts added in pitPage() instead.
const EditionNote kEditionNotes[] = {
    {"TfrmRepPIT5_V14_2", "QRLabel66", "zł,    gr", "", "45", ""},
    {"TfrmRepPIT5_V14_2", "QRLabel27", "(po zaokrągleniu do pełnych złotych)",
     "(po zaokrągleniu do pełnego złotego)", "44", ""},
    {"TfrmRepPIT5_V14_2", "QRLabel52",
     "- Ordynacja podatkowa (Dz.U. Nr 137, poz.926, z późn. zm.) zaniechano poboru podatku.",
     "- Ordynacja podatkowa (Dz.U. z 2005 r. Nr 8, poz.60, z późn. zm.) zaniechano poboru podatku.", "",
     "50"},
    {"TfrmRepPIT5_V14_3", "QRLabel41", "zł,    gr", "", "52", ""},
    {"TfrmRepPIT5_V14_3", "QRLabel57", "zł,    gr", "", "57", ""},
    {"TfrmRepPIT5_V14_3", "QRLabel49", "(po zaokrągleniu do pełnych dziesiątek groszy)",
     "(po zaokrągleniu do pełnego złotego)", "", "54"},
    {"TfrmRepPIT5_V14_3", "QRLabel7", "ORDYNACJA PODATKOWA (DZ.U. NR 137, POZ.926, Z PÓŹN. ZM.)",
     "ORDYNACJA PODATKOWA (DZ.U. Z 2005 R NR 8, POZ.60, Z PÓŹN. ZM.)", "", "56"},
    {"TfrmRepPIT5_V14_4", "QRLabel71", "w administracji (Dz.U. z 2002 r. Nr 110, poz.968, z późn. zm.).",
     "w administracji (Dz.U. z 2005 r. Nr 229, poz.1954).", "", ""},
    {"TfrmRepPIT5L_V2_1", "QRLabel14",
     "Ordynacja podatkowa (Dz.U. Nr 137, poz.926, z późn. zm.) zaniechano poboru podatku.",
     "Ordynacja podatkowa (Dz.U. z 2005 r. Nr 8, poz.60, z późn. zm.) zaniechano poboru podatku.", "", ""},
    {"TfrmRepPIT5L_V2_2", "QRLabel9", "(po zaokrągleniu do pełnych złotych)",
     "(po zaokrągleniu do pełnego złotego)", "", "27"},
    {"TfrmRepPIT5L_V2_2", "QRLabel66", "zł,    gr", "", "31", ""},
    {"TfrmRepPIT5L_V2_2", "QRLabel35", "(po zaokrągleniu do pełnych dziesiątek groszy)",
     "(po zaokrągleniu do pełnego złotego)", "", "32"},
    {"TfrmRepPIT5L_V2_2", "QRLabel55", "ORDYNACJA PODATKOWA (DZ.U. NR 137, POZ.926, Z PÓŹN. ZM.)",
     "ORDYNACJA PODATKOWA (DZ.U. Z 2005 R. NR 8, POZ.60, Z PÓŹN. ZM.)", "", "35"},
    {"TfrmRepPIT5L_V2_3", "QRLabel37", "w administracji (Dz.U. z 2002 r. Nr 110, poz.968, z późn. zm.).",
     "w administracji (Dz.U. z 2005 r. Nr 229, poz.1954).", "", ""},
};

// The source of income and the place of the rentals on the fourth PIT-5 pages
// stay on one line; every other text wraps inside its box.
const std::pair<const char*, const char*> kOneLine[] = {
    {"TfrmRepPIT5_New_4", "113, 114, 120, 121"}, {"TfrmRepPIT5_V11_4", "114, 115, 121, 122"},
    {"TfrmRepPIT5_V12_4", "116, 117, 123, 124"}, {"TfrmRepPIT5_V13_4", "116, 117, 123, 124"},
    {"TfrmRepPIT5_V14_4", "132, 133, 139, 140"},
};

// "19" < "90_1" < "90_2" < "100" by position, then sub-box.
bool positionLess(const QString& a, const QString& b)
{
    // Compared as numbers, because as texts "100" would come before "19".
    const int ba = a.section(u'_', 0, 0).toInt(), bb = b.section(u'_', 0, 0).toInt();
    if (ba != bb) return ba < bb;
    // A suffix without a sub-box counts as sub-box 0, so "90" would stand before "90_1".
    return a.section(u'_', 1, 1).toInt() < b.section(u'_', 1, 1).toInt();
}

// "90_2" gives "90" and "19" stays "19". Captions, section titles and box numbers go by this base,
// field names by the full suffix.
QString baseOf(const QString& suffix)
{
    return suffix.section(u'_', 0, 0);
}

// Turns one table entry into a finished page. The fill program is parsed, its positions are sorted
// into form order and made into cells with caption, section, alignment and field name; the notes
// and edition changes are added, and layOut() places the result. The fill program in the page
// itself keeps its own order.
PageLayout pitPage(const PitForm& form, size_t pageNo)
{
    const PitPage& spec = form.pages[pageNo];
    PageSketch s;
    PageLayout& p = s.page;
    p.className = QString::fromLatin1(spec.className);
    p.family = PageFamily::Pit;
    p.shape = form.shape;
    // A window page names the report component it holds, numbered from 1: page index 0 of set 101
    // gives "qrPit5New_1". A report page is its own report, so the class name serves.
    p.reportName = form.shape == PageShape::Window ? QString::fromLatin1(form.reportName).arg(int(pageNo) + 1)
                                                   : p.className;
    p.boxes = spec.boxes;
    p.fill = parseFillProgram(QString::fromLatin1(spec.fill));
    p.edition = form.editionKind;
    const bool attachment = form.set == 108;
    p.guardAfterFill = attachment;
    // Pages 2 and 3 of the PIT-5L forms read the row through a dataset of their own.
    p.pageDataSet = (form.set == 106 || form.set == 107) && pageNo > 0;
    if (attachment) {
        p.reportFont.pointSize = 9;
        p.bandHeight = 277.02;
    }

    s.form = u8(form.form);
    s.title = u8(form.title);
    // Named so that the caption change for "lblOpis" at the end of this function has a label to
    // act on; both are limited to the first page of the attachment.
    if (attachment && pageNo == 0) s.titleName = QStringLiteral("lblOpis");
    s.edition = QString::fromLatin1(form.edition);
    s.editionName = QString::fromLatin1(form.editionName);
    s.pageNumber = int(pageNo) + 1;
    s.pageCount = int(form.pages.size());
    s.boxColour = form.boxColour;
    s.boxesEnabled = attachment; // designed enabled on the attachment only

    Captions captions;
    if (spec.captions) spec.captions(captions);
    QHash<QString, QString> sections;
    for (const QString& part : u8(spec.sections).split(u'|', Qt::SkipEmptyParts))
        sections.insert(part.section(u':', 0, 0).trimmed(), part.section(u':', 1));
    // Kept in a variable because the set below needs begin and end of the same list; two calls of
    // parsePositionList() would give iterators of two different lists.
    const QStringList leftList = parsePositionList(QString::fromLatin1(spec.left));
    const QSet<QString> left(leftList.begin(), leftList.end());
    // Stays empty for a page that kOneLine does not name, and its texts then wrap.
    QSet<QString> oneLine;
    for (const auto& [name, list] : kOneLine)
        if (p.className == QLatin1String(name))
            for (const QString& suffix : parsePositionList(QString::fromLatin1(list)))
                oneLine.insert(suffix);

    // Boxes in the order of the form; a group of five or more starts its own row.
    std::vector<std::pair<FillPosition, const FillStep*>> positions;
    // The pairs point at steps inside p.fill, so the fill program must not be changed or replaced
    // until the cells are built.
    for (const FillStep& step : p.fill)
        for (const FillPosition& pos : step.positions)
            positions.push_back({pos, &step});
    // The fill order can jump: on the third page of set 101 it is 55, 57, 56. Sorting also brings
    // the sub-boxes of one position next to each other, which the joining of marks below relies
    // on.
    std::sort(positions.begin(), positions.end(),
              [](const auto& a, const auto& b) { return positionLess(a.first.suffix, b.first.suffix); });
    QSet<QString> sectionsUsed;
    for (size_t i = 0; i < positions.size(); ++i) {
        const FillPosition& pos = positions[i].first;
        const FillStep* step = positions[i].second;
        const QString base = baseOf(pos.suffix);
        if (isMark(pos.kind)) {
            // The sub-boxes of one position share a row of squares.
            if (!s.cells.empty() && !s.cells.back().marks.empty() && s.cells.back().number == base) {
                // The first square of a position falls through and opens a cell; the later ones
                // are added to it here. For 90_2 the cell already has one mark, which selects the
                // second rule, and 90_3 finds two and takes the third. The limit of 2 keeps a
                // further square inside the table.
                PageSketch::Mark m;
                m.name = QStringLiteral("qrlPoz_") + pos.suffix;
                m.field = QStringLiteral("Poz_") + pos.suffix;
                m.kind = pos.kind;
                m.caption = u8(kRules[std::min<size_t>(s.cells.back().marks.size(), 2)]);
                s.cells.back().marks.push_back(m);
                continue;
            }
        }
        PageSketch::Cell c;
        c.number = base;
        // Looked up by the base number, so the squares 90_1 to 90_3 share the caption of 90.
        const Caption caption = captions.value(base);
        c.caption = caption.text;
        c.span = caption.span;
        if (sections.contains(base) && !sectionsUsed.contains(base)) {
            c.sectionTitle = sections.value(base);
            // Remembered so that a title appears once, at the first cell of its position, even if
            // that position gave several cells.
            sectionsUsed.insert(base);
        }
        // True for the lowest position of a guarded group of at least five. The group 74 to 82
        // starts a row at 74; the pair 55 and 57 is too small, and unguarded steps never do.
        const bool groupStart =
            !step->guard.isEmpty() && step->positions.size() >= 5 &&
            std::none_of(step->positions.begin(), step->positions.end(),
                         [&](const FillPosition& other) { return positionLess(other.suffix, pos.suffix); });
        c.newRow = groupStart;
        if (isMark(pos.kind)) {
            PageSketch::Mark m;
            m.name = QStringLiteral("qrlPoz_") + pos.suffix;
            m.field = QStringLiteral("Poz_") + pos.suffix;
            m.kind = pos.kind;
            m.caption = u8(kRules[0]);
            c.marks.push_back(m);
            // Room for the row of squares, whatever span the caption table gives.
            c.span = 4;
        } else {
            c.name = QStringLiteral("qrlPoz_") + pos.suffix;
            c.field = QStringLiteral("Poz_") + pos.suffix;
            c.kind = pos.kind;
            c.oneLine = oneLine.contains(pos.suffix);
            // The print kind is tested first: a right-aligned kind stays right even if the
            // position is in the left list. After that, listed positions of the kind Text go left,
            // and the rest is centred.
            c.align = isRightAligned(pos.kind)                                     ? report::HAlign::Right
                      : (pos.kind == PrintKind::Text && left.contains(pos.suffix)) ? report::HAlign::Left
                                                                                   : report::HAlign::Center;
        }
        s.cells.push_back(std::move(c));
    }

    for (const EditionNote& n : kEditionNotes) {
        if (p.className != QLatin1String(n.page)) continue;
        // The page gets both wordings, for the switch at fill time; the sketch gets only the
        // earlier one, as the text to draw.
        p.editionCaptions.push_back({QString::fromLatin1(n.name), u8(n.earlier), u8(n.later)});
        s.notes.push_back({QString::fromLatin1(n.name), u8(n.earlier), QString::fromLatin1(n.noteOf),
                           QString::fromLatin1(n.after)});
    }
    // The edition number changes on every page of the form, so this is not tied to a page index.
    // The first number of each pair repeats the edition in the form table and has to follow it.
    if (form.editionKind == EditionKind::Pit5) {
        p.editionCaptions.push_back(
            {QStringLiteral("qrlWersja"), QStringLiteral("(14)"), QStringLiteral("(15)")});
    } else if (form.editionKind == EditionKind::Pit5L) {
        p.editionCaptions.push_back(
            {QStringLiteral("lblWersja"), QStringLiteral("(2)"), QStringLiteral("(3)")});
    } else if (form.editionKind == EditionKind::Pit5A) {
        p.editionCaptions.push_back(
            {QStringLiteral("lblWersja"), QStringLiteral("(6)"), QStringLiteral("(7)")});
        // The later title also names the PIT-5L form. Only the first page has its title under the
        // name "lblOpis", so the change is not added to the second.
        if (pageNo == 0)
            p.editionCaptions.push_back({QStringLiteral("lblOpis"), u8(kPit5ADesigned), u8(kPit5ALater)});
    }
    return layOut(s);
}

// ---- the CIT pages

struct CitPage
{
    // The lists below sort the fields of the page by print kind. A field should stand in one list,
    // since citPage() makes a cell for each mention, and the order between the lists is free
    // because the cells are sorted afterwards.
    const char* className;
    int boxes;
    const char* amount;
    const char* whole;
    const char* wide;
    const char* date;
    // Texts without a number format. Pages with the other lists empty, such as those of set 209,
    // have their fields here in full.
    const char* plain;
};

struct CitForm
{
    qint32 set;
    const char* form;
    const char* edition;
    PageShape shape;
    // The position is left out of the page lists, because citPage() adds it itself, on the first
    // page only. Listing it too would draw it twice.
    int markPosition; // 18, 7 or 0 for none
    // Box numbers: fields from `shiftFrom` on print in the box `shift` away.
    int shiftFrom;
    // Changes the printed box number, not the field: see the worked numbers in citPage().
    int shift;
    std::vector<CitPage> pages;
};

const char* const kCit2Title =
    "DEKLARACJA O WYSOKOŚCI DOCHODU (STRATY) I NALEŻNEJ ZALICZKI NA PODATEK DOCHODOWY OD OSÓB PRAWNYCH";
const char* const kCit2OTitle =
    "ZAŁĄCZNIK DO DEKLARACJI CIT-2 - INFORMACJA O ODLICZENIACH OD DOCHODU I PODATKU";

std::vector<CitForm> citForms()
{
    // Templates for pages that several editions share, with the class name left empty. withName()
    // works on a copy, so one template can serve many forms.
    const CitPage cit2Page2 = {"", 18, "31-33, 35, 37-38, 48", "34, 39-46", "", "", "36, 47, 49-53, 55-56"};
    auto withName = [](CitPage page, const char* name) {
        page.className = name;
        return page;
    };
    // Position 7 is absent from the plain list because the forms using this page have it as their
    // mark position.
    const CitPage cit2FirstPage = {"", 13, "19-30", "", "", "", "1, 4-6, 8-18"};
    const CitPage citoV2Page1 = {"", 13, "7-12, 14-18, 20-24", "", "", "", "1, 4-6, 13, 19"};
    const CitPage citoV2Page2 = {
        "", 13, "25-26, 28, 31, 34-35, 46", "", "38-45, 47-48", "29-30", "27, 32-33, 36-37"};
    using S = PageShape;
    // The sets are found by number, so 219 may stand between 213 and 214, and 220 at the end. The
    // order still decides the page indexes. Set 213 has the additional field 51SSEM, which takes
    // box 51 and pushes the later fields on by one; set 210 has no field 31 and pulls the fields
    // from 32 on back by one.
    return {
        {209,
         "CIT-2",
         "",
         S::Window,
         0,
         0,
         0,
         {{"TfrmRepCIT2_1_New", 0, "", "", "", "", "1, 4-28"},
          {"TfrmRepCIT2_2_New", 0, "", "", "", "", "29-48, 50"}}},
        {210,
         "CIT-2",
         "",
         S::Report,
         0,
         32,
         -1,
         {{"TfrmRepCIT2_1_Wer1", 0, "", "", "", "", "1, 4-28"},
          {"TfrmRepCIT2_2_Wer1", 0, "", "", "", "", "29-30, 32-48, 50"}}},
        {211,
         "CIT-2",
         "(14)",
         S::Window,
         18,
         0,
         0,
         {{"TfrmRepCIT2_V14_1", 15, "19-30", "", "", "", "1, 4-17"},
          withName(cit2Page2, "TfrmRepCIT2_V14_2")}},
        {212,
         "CIT-2",
         "(15)",
         S::Window,
         7,
         0,
         0,
         {withName(cit2FirstPage, "TfrmRepCIT2_V15_1"), withName(cit2Page2, "TfrmRepCIT2_V15_2")}},
        {213,
         "CIT-2",
         "(16)",
         S::Window,
         7,
         51,
         1,
         {withName(cit2FirstPage, "TfrmRepCIT2_V16_1"),
          {"TfrmRepCIT2_V16_2", 18, "31-33, 35, 37-38, 48", "34, 39-46", "", "",
           "36, 47, 49-53, 55-56, 51SSEM"}}},
        {219,
         "CIT-2",
         "(17)",
         S::Window,
         7,
         0,
         0,
         {withName(cit2FirstPage, "TfrmRepCIT2_V17_1"),
          {"TfrmRepCIT2_V17_2", 18, "31-34, 36, 38-39", "35, 40-49", "", "", "37, 50-53, 55-56"}}},
        {214,
         "CIT-2/O",
         "",
         S::Window,
         0,
         0,
         0,
         {{"TfrmRepCITO_1", 0, "", "", "", "", "1, 4-25"}, {"TfrmRepCITO_2", 0, "", "", "", "", "26-43"}}},
        {215,
         "CIT-2/O",
         "",
         S::Window,
         0,
         0,
         0,
         {{"TfrmRepCITO_1_Wer1", 0, "", "", "", "", "1, 4-25"},
          {"TfrmRepCITO_2_Wer1", 0, "", "", "", "", "26-43"}}},
        {216,
         "CIT-2/O",
         "(1)",
         S::Window,
         0,
         0,
         0,
         {{"TfrmRepCITO_V1_1", 13, "7-12, 14-19, 21-27", "", "", "", "1, 4-6, 13"},
          {"TfrmRepCITO_V1_2", 13, "28-29, 31, 34, 37-38", "", "", "32-33", "30, 35-36, 39-50"}}},
        {217,
         "CIT-2/O",
         "(2)",
         S::Window,
         0,
         0,
         0,
         {withName(citoV2Page1, "TfrmRepCITO_V2_1"), withName(citoV2Page2, "TfrmRepCITO_V2_2")}},
        {218,
         "CIT-2/O",
         "(3)",
         S::Window,
         0,
         0,
         0,
         {withName(citoV2Page1, "TfrmRepCITO_V3_1"), withName(citoV2Page2, "TfrmRepCITO_V3_2")}},
        {220,
         "CIT-2/O",
         "(4)",
         S::Window,
         0,
         0,
         0,
         {{"TfrmRepCITO_V4_1", 13, "7-13, 15-20, 22-26", "", "", "", "1, 4-6, 14, 21"},
          {"TfrmRepCITO_V4_2", 14, "27-29, 31, 34, 37-38, 44", "", "41-43", "32-33", "30, 35-36, 39-40"}}},
    };
}

// The CIT counterpart of pitPage(), going from the lists by kind to sorted texts, then cells, then
// layOut(). It gives the page no fill program and no edition changes: the fields are named
// directly in the cells.
PageLayout citPage(const CitForm& form, size_t pageNo)
{
    const CitPage& spec = form.pages[pageNo];
    PageSketch s;
    PageLayout& p = s.page;
    p.className = QString::fromLatin1(spec.className);
    p.family = PageFamily::Cit;
    p.shape = form.shape;
    // The window pages share one component name, unlike the numbered names of the 2001 PIT pages.
    p.reportName = form.shape == PageShape::Window ? QStringLiteral("QuickRep1") : p.className;
    p.boxes = spec.boxes;
    // The band covers the printable page: 297 less 10 mm at the top and 20 at the bottom.
    p.bottomMargin = 20;
    p.bandWidth = 190;
    p.bandHeight = 267;

    // Compared by content through QLatin1String, not as pointers; it selects the title.
    const bool attachment = QLatin1String(form.form) == QLatin1String("CIT-2/O");
    s.form = QString::fromLatin1(form.form);
    s.title = u8(attachment ? kCit2OTitle : kCit2Title);
    s.edition = QString::fromLatin1(form.edition);
    s.pageNumber = int(pageNo) + 1;
    s.pageCount = int(form.pages.size());
    s.boxColour = kLight3D;
    s.boxesEnabled = false; // the report's BeforePrint turns them on

    struct Text
    {
        // The field number as text, or "51SSEM", the one suffix that is not a plain number.
        QString suffix;
        PrintKind kind;
    };
    std::vector<Text> texts;
    // Expands one list into texts of one kind. A part ending in "SSEM" is taken over whole before
    // parsePositionList(), which is meant for numbers and ranges. An empty list adds nothing.
    auto add = [&](const char* list, PrintKind kind) {
        for (const QString& part : QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts)) {
            const QString t = part.trimmed();
            if (t.endsWith(QLatin1String("SSEM"))) {
                texts.push_back({t, kind});
                continue;
            }
            for (const QString& suffix : parsePositionList(t))
                texts.push_back({suffix, kind});
        }
    };
    add(spec.amount, PrintKind::CitAmount);
    add(spec.whole, PrintKind::CitWhole);
    add(spec.wide, PrintKind::CitWholeWide);
    add(spec.date, PrintKind::CitDate);
    add(spec.plain, PrintKind::CitPlain);
    // The mark belongs to the first page; zero on later pages switches it off there even when the
    // form has one.
    const int markPosition = pageNo == 0 ? form.markPosition : 0;
    if (markPosition > 0) texts.push_back({QString::number(markPosition), PrintKind::MarkOnT});
    // POZ_51SSEM stands in box 51, before the field 51.
    std::sort(texts.begin(), texts.end(), [&](const Text& a, const Text& b) {
        // Numbers are multiplied by 1000 to leave room between neighbours: 50 gives 50000, the
        // SSEM field 50999 and 51 gives 51000, so it lands between the two.
        const int na = a.suffix.endsWith(QLatin1String("SSEM")) ? 51 * 1000 - 1 : a.suffix.toInt() * 1000;
        const int nb = b.suffix.endsWith(QLatin1String("SSEM")) ? 51 * 1000 - 1 : b.suffix.toInt() * 1000;
        return na < nb;
    });

    for (const Text& t : texts) {
        PageSketch::Cell c;
        if (t.suffix.endsWith(QLatin1String("SSEM"))) {
            c.number = QStringLiteral("51");
        } else {
            const int n = t.suffix.toInt();
            // The shift applies to the second page only. In set 213 field 51 prints in box 52 and
            // field 56 in box 57; in set 210 field 32 prints in box 31 and field 50 in box 49. The
            // field name below keeps the unshifted number.
            c.number = QString::number(
                form.shiftFrom > 0 && n >= form.shiftFrom && pageNo == 1 ? n + form.shift : n);
        }
        if (t.kind == PrintKind::MarkOnT) {
            // Position 18 has three squares and position 7 has two. The test treats any mark
            // position other than 18 as 7, so a new one needs its own texts here.
            c.caption = markPosition == 18 ? u8("Zaznaczyć właściwy kwadrat") : u8("Cel złożenia deklaracji");
            const QStringList names =
                markPosition == 18 ? QStringList{QStringLiteral("qrlPoz18_1"), QStringLiteral("qrlPoz_18_2"),
                                                 QStringLiteral("qrlPoz_18_3")}
                                   : QStringList{QStringLiteral("qrlPoz7_1"), QStringLiteral("qrlPoz_7_2")};
            const QStringList options =
                markPosition == 18
                    ? QStringList{u8("1. tak"), u8("2. nie (rozpoczął się przed 01.01.2003 r.)"),
                                  u8("3. nie (rozpoczął się po 01.01.2003 r.)")}
                    : QStringList{u8("1. złożenie po raz pierwszy deklaracji za dany okres"),
                                  u8("2. korekta deklaracji za dany okres")};
            // The names and the options must have the same length, as the loop runs over the names
            // and indexes both.
            for (int i = 0; i < names.size(); ++i) {
                PageSketch::Mark m;
                m.name = names[i];
                // The squares read one shared field, and `option` tells them apart: "1" for the
                // first, "2" for the second. The PIT squares are different, with a field for each
                // sub-box.
                m.field = QStringLiteral("Poz_") + QString::number(markPosition);
                m.kind = PrintKind::MarkOnT;
                m.option = QString::number(i + 1);
                m.caption = options[i];
                c.marks.push_back(m);
            }
            c.span = 4;
        } else {
            c.name = QStringLiteral("QRDBText") + t.suffix;
            c.field = QStringLiteral("POZ_") + t.suffix;
            c.kind = t.kind;
            c.align = isRightAligned(t.kind) ? report::HAlign::Right : report::HAlign::Center;
            // Overrides the line above for plain texts, which would otherwise be centred or
            // right-aligned by their kind.
            if (t.kind == PrintKind::CitPlain) c.align = report::HAlign::Left;
            if (t.suffix == QLatin1String("1")) c.caption = u8("Identyfikator podatkowy NIP podatnika");
            // Plain texts get double width and amounts, whole numbers and dates a single one.
            // Position 1 is left out of this rule and gets its own width of 2 below, whatever its
            // kind.
            c.span = (t.kind == PrintKind::CitPlain && t.suffix != QLatin1String("1")) ? 2 : 1;
            if (t.suffix == QLatin1String("1")) c.span = 2;
        }
        s.cells.push_back(std::move(c));
    }
    return layOut(s);
}

struct Catalogue
{
    // The other two members hold indexes into this vector, so pages may only be appended while the
    // catalogue is built, never reordered or removed.
    std::vector<PageLayout> pages;
    std::vector<FormSet> sets;
    QHash<QString, int> byName;
};

const Catalogue& catalogue()
{
    // Built on the first call and constant afterwards. The language makes this initialisation
    // happen once even with several threads, and the references and pointers handed out below stay
    // valid while the program runs.
    static const Catalogue c = [] {
        Catalogue out;
        for (const PitForm& form : pitForms()) {
            FormSet set;
            set.number = form.set;
            // The three sets named here are the ones with an edition kind; the other PIT sets get
            // -1. The CIT sets below do not assign the argument and keep the default of FormSet.
            set.fillArgument = form.set == 105 ? 15 : form.set == 107 ? 3 : form.set == 108 ? 0 : -1;
            for (size_t i = 0; i < form.pages.size(); ++i) {
                // Taken before the page is appended, when the size equals the index the page is
                // about to get.
                set.pages.push_back(int(out.pages.size()));
                out.pages.push_back(pitPage(form, i));
            }
            out.sets.push_back(std::move(set));
        }
        for (const CitForm& form : citForms()) {
            FormSet set;
            set.number = form.set;
            for (size_t i = 0; i < form.pages.size(); ++i) {
                set.pages.push_back(int(out.pages.size()));
                out.pages.push_back(citPage(form, i));
            }
            out.sets.push_back(std::move(set));
        }
        // Filled once the vector is complete. Two pages with one class name would leave the later
        // index.
        for (size_t i = 0; i < out.pages.size(); ++i)
            out.byName.insert(out.pages[i].className, int(i));
        return out;
    }();
    return c;
}

} // namespace

// Indexes from pageIndex() and from FormSet::pages apply to this vector.
const std::vector<PageLayout>& pageLayouts()
{
    return catalogue().pages;
}

// PIT sets first, then CIT sets, in table order and not by number.
const std::vector<FormSet>& formSets()
{
    return catalogue().sets;
}

// Searches by set number and returns null for an unknown one, which the caller must check. The
// pointer leads into the catalogue and must not be deleted.
const FormSet* findFormSet(qint32 number)
{
    for (const FormSet& set : catalogue().sets)
        if (set.number == number) return &set;
    return nullptr;
}

// The name must match exactly, including case. An unknown name gives -1, which must not be used as
// an index into pageLayouts().
int pageIndex(const QString& className)
{
    return catalogue().byName.value(className, -1);
}

} // namespace taxprint
