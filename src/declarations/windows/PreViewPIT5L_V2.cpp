// The PIT-5L declaration window; see PreViewPIT5L_V2.h.
#include "declarations/windows/PreViewPIT5L_V2.h"

#include "app/DMGServer.h"
#include "declarations/Pit5LDeklaracja.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "services/Progress.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

// The positions the computation produces: shown, not typed.
const QSet<int> kComputed5L = {1, 4, 21, 22, 25, 27, 30, 32, 33, 39, 41, 50, 51, 59, 60, 68, 69, 77, 78};
// The typed amounts whose change recalculates; P19 and P20 keep the user's corrections.
const QSet<int> kRecalculating5L = {19, 20, 23, 24, 26, 28, 29, 31, 36, 37, 38, 40, 42,
                                    47, 48, 49, 56, 57, 58, 65, 66, 67, 74, 75, 76};

// A caption of each edition; edition (2) is the form as designed.
struct Napis
{
    // Both texts are UTF-8 source literals, so they must go through QString::fromUtf8 to keep the
    // Polish letters.
    const char* edycja2;
    const char* edycja3;
};
const Napis kPrzypisPoz_24 = {
    "podatkowa (Dz.U. Nr 137, poz.926, z późn. zm) zaniechanie poboru podatku.",
    "podatkowa (Dz.U. z 2005 r. Nr 8, poz.60, z późn. zm) zaniechano poboru podatku."};
const Napis kTytulPoz_27 = {"Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych)",
                            "Podstawa obliczenia podatku (po zaokrągleniu do pełnego złotego)"};
const Napis kJednostkaPoz_32 = {"zł.      gr", ""};
const Napis kTytulPoz_32 = {"Należna zaliczka za miesiąc (po zaokrągleniu do pełnych dziesiątek groszy)",
                            "Należna zaliczka za miesiąc (po zaokrągleniu do pełnego złotego)"};
const Napis kTytulG4 = {"- ORDYNACJA PODATKOWA (DZ.U. NR 137, POZ.926, Z PÓŹN. ZM.)",
                        "- ORDYNACJA PODATKOWA (DZ.U. Z 2005 R. NR 8, POZ.60, Z PÓŹN. ZM.)"};
const Napis kPouczenie = {
    "o postępowaniu egzekucyjnym w administracji (Dz.U. z 2002 r. Nr 110 poz 968, z późn. zm.).",
    "o postępowaniu egzekucyjnym w administracji (Dz.U. z 2005 r. Nr 229 poz 1954)."};

// Starts with the edition (2) text, so the window is complete even if SetEdycja is never called.
// The object name equals the member's name, and the parent given here is replaced when placeAt
// moves the label onto a page.
QLabel* caption(QWidget* parent, const QString& name, const Napis& text)
{
    auto* l = new QLabel(QString::fromUtf8(text.edycja2), parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// Puts the label on a row of its own next to the position's edit (After: below it).
void placeAt(QLabel* Label, QWidget* Edit, bool After)
{
    // The edit must already exist and sit directly in a form layout, because neither the pointer
    // nor the cast is checked. That is why the constructor builds the pages before it places any
    // label.
    auto* form = qobject_cast<QFormLayout*>(Edit->parentWidget()->layout());
    int row = 0;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(Edit, &row, &role);
    Label->setParent(Edit->parentWidget());
    // Inserting pushes later rows down, so the position is looked up afresh on each call. With the
    // edit at row 5, a label before it takes row 5 and moves the edit to 6; a later label after it
    // then lands on row 7.
    form->insertRow(After ? row + 1 : row, Label);
}

} // namespace

TfrmPreViewPIT5L_V2::TfrmPreViewPIT5L_V2(QWidget* parent)
    : TfrmPreViewPIT({"PIT-5L", "D00018QZ", 1, 1, "ZestSaldPIT5L", 27, 42}, parent)
{
    setObjectName(QStringLiteral("frmPreViewPIT5L_V2"));
    pcPit5L = pcPit;
    pcPit5L->setObjectName(QStringLiteral("pcPit5L"));
    // First and last position of each page. The ranges are inclusive and join without gaps, from 1
    // to 81.
    static const std::pair<int, int> pages[] = {{1, 24}, {25, 42}, {43, 81}};
    buildPages(pages, kComputed5L, kRecalculating5L);

    // Finds an edit by its object name, so it works only after buildPages has created the edits.
    const auto edit = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };
    for (int s = 0; s < 3; ++s) {
        lblWersja[s] = new QLabel(QStringLiteral("(2)"), this);
        lblWersja[s]->setObjectName(QStringLiteral("lblWersja_%1").arg(s + 1));
        lblWersja[s]->setAlignment(Qt::AlignRight);
    }
    placeAt(lblWersja[0], edit("dbePoz_1"), false);
    placeAt(lblWersja[1], edit("dbePoz_25"), false);
    placeAt(lblWersja[2], edit("dbePoz_43"), false);
    lblPrzypisPoz_24 = caption(this, QStringLiteral("lblPrzypisPoz_24"), kPrzypisPoz_24);
    placeAt(lblPrzypisPoz_24, edit("dbePoz_24"), true);
    lblTytulPoz_27 = caption(this, QStringLiteral("lblTytulPoz_27"), kTytulPoz_27);
    placeAt(lblTytulPoz_27, edit("dbePoz_27"), false);
    lblTytulPoz_32 = caption(this, QStringLiteral("lblTytulPoz_32"), kTytulPoz_32);
    placeAt(lblTytulPoz_32, edit("dbePoz_32"), false);
    lblJednostkaPoz_32 = caption(this, QStringLiteral("lblJednostkaPoz_32"), kJednostkaPoz_32);
    placeAt(lblJednostkaPoz_32, edit("dbePoz_32"), true);
    lblTytulG4 = caption(this, QStringLiteral("lblTytulG4"), kTytulG4);
    placeAt(lblTytulG4, edit("dbePoz_34"), false);
    lblPouczenie = caption(this, QStringLiteral("lblPouczenie"), kPouczenie);
    placeAt(lblPouczenie, edit("dbePoz_81"), true);
}

// Sets the rounding that Recalculate passes on and swaps the captions; it does not itself
// recalculate amounts already in the row.
void TfrmPreViewPIT5L_V2::SetEdycja(int Edition)
{
    // Set before the range check, so an edition other than 2 or 3 still switches whole-złoty
    // rounding off while the captions stay as they are.
    wholeZloty_ = Edition == 3;
    if (Edition != 2 && Edition != 3) return;
    const auto text = [Edition](const Napis& n) {
        return QString::fromUtf8(Edition == 3 ? n.edycja3 : n.edycja2);
    };
    for (QLabel* l : lblWersja)
        l->setText(QStringLiteral("(%1)").arg(Edition));
    lblPrzypisPoz_24->setText(text(kPrzypisPoz_24));
    lblTytulPoz_27->setText(text(kTytulPoz_27));
    lblJednostkaPoz_32->setText(text(kJednostkaPoz_32));
    lblTytulPoz_32->setText(text(kTytulPoz_32));
    lblTytulG4->setText(text(kTytulG4));
    lblPouczenie->setText(text(kPouczenie));
}

// Handles the forward keys at the last position of a page or section. True means the key was used
// up here; false leaves it to the normal focus handling.
bool TfrmPreViewPIT5L_V2::pageKey(int& Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_Down && Key != Qt::Key_Tab)
        return false;
    // Where a page ends: the next one opens on its first typed position, or the
    // page scrolls to its end before the focus moves on.
    struct Krok
    {
        const char* z;
        QTabWidget* strony;
        int strona;
        const char* na; // null: scroll to the end
    };
    // The steps form a circle: the three pages of the form, then the two of the annex, then back
    // to P5 on the first page. Each edit name appears once, so the first match decides.
    const Krok kroki[] = {
        {"dbePoz_18", pcPit5L, 0, nullptr},  {"dbePoz_24", pcPit5L, 1, "dbePoz_26"},
        {"dbePoz_31", pcPit5L, 1, nullptr},  {"dbePoz_42", pcPit5L, 2, "dbePoz_43"},
        {"dbePoz_76", pcPit5L, 2, nullptr},  {"dbePoz_81", pcPit5A, 0, "dbeAPoz_6"},
        {"dbeAPoz_20", pcPit5A, 0, nullptr}, {"dbeAPoz_51", pcPit5A, 1, "dbeAPoz_54"},
        {"dbeAPoz_78", pcPit5A, 1, nullptr}, {"dbeAPoz_106", pcPit5L, 0, "dbePoz_5"},
    };
    const QString at = focusedName();
    for (const Krok& k : kroki) {
        if (at != QLatin1String(k.z)) continue;
        if (!k.na) {
            // Only scrolls, and returns false with Key untouched so that the focus still moves on
            // to the next edit.
            scrollToEnd(k.strony, k.strona);
            return false;
        }
        openPage(k.strony, k.strona, QLatin1String(k.na));
        // Clearing the key as well as returning true keeps it from moving the focus a second time,
        // past the edit just opened.
        Key = 0;
        return true;
    }
    return false;
}

void TfrmPreViewPIT5L_V2::CarryFromPrevious()
{
    db::Table& d = *tblPit_;
    // Cleared first, so that a month with no predecessor starts from zero instead of an old
    // amount.
    d.fieldByName(poz(31)).setAsDouble(0);
    if (!hasPrevious()) return;
    QStringList names;
    for (int n : {23, 24, 26, 29, 34, 35, 36, 37})
        names << poz(n);
    // The four source blocks of the form, nine positions each: 43 to 51, 52 to 60, 61 to 69 and 70
    // to 78.
    for (int n = 43; n <= 78; ++n)
        names << poz(n);
    // P31 is left out of the list because it takes its value from a different position, the
    // previous P33.
    carry(names);
    // The PIT-5 adds the amount realised last month; the PIT-5L carries P37 as it was.
    d.fieldByName(poz(31)).setAsDouble(previous(33));
}

void TfrmPreViewPIT5L_V2::FillHeaderAndSources()
{
    db::Table& d = *tblPit_;
    services::ProgressRun obliczanie(QStringLiteral("PIT-5L"), QStringLiteral("Trwa obliczanie..."), 0);
    fillHeader();
    // Starts from the stored value, so a number already at 1 or above is kept and only a smaller
    // one is raised when the annex is used.
    double p79 = d.fieldByName(poz(79)).asDouble();
    const std::vector<TPitZrodlo> zr = readZrodla(0, 10);
    for (size_t i = 0; i < zr.size(); ++i) {
        obliczanie.step();
        double I = 0, C = 0;
        sourceAmounts(zr[i], true, I, C);
        const bool form = i < 4;
        // Sources 0 to 3 go to the form and later ones to the annex, nine positions apart. Index 3
        // starts at 43 + 27 = P70; index 4 starts at annex P9, and index 9 at 9 + 45 = P54.
        putBusinessSource(form ? d : *tblPit5A_, form ? 43 + 9 * int(i) : 9 + 9 * int(i - 4), zr[i], I, C);
        if (!form && p79 < 1) p79 = 1;
    }
    // Written only when it differs, so the field is not touched without need.
    if (p79 != d.fieldByName(poz(79)).asDouble()) d.fieldByName(poz(79)).setAsDouble(p79);
    d.fieldByName(poz(31)).setAsDouble(previous(33));
}

// Reads form and annex into one structure, computes there, then writes both back, so the
// computation never sees a half-updated row. Does nothing unless the declaration is being edited.
void TfrmPreViewPIT5L_V2::Recalculate()
{
    // The flag stops a nested run, should writing the results below trigger another recalculation.
    if (computing_ || !editing()) return;
    computing_ = true;
    struct Done
    {
        bool& b;
        // Resetting in the destructor frees the flag on every way out, an exception included;
        // otherwise later recalculations would all return at once.
        ~Done() { b = false; }
    } done{computing_};
    TPit5LKwoty k;
    readAmounts(*tblPit_, k.P);
    readAmounts(*tblPit5A_, k.A);
    // The two adjustments carry the user's corrections to P19 and P20 into the result, so
    // recomputing does not lose them.
    Pit5LRecalculate(k, poz19Adjust_, poz20Adjust_, wholeZloty_);
    writeAmounts(*tblPit_, k.P);
    writeAmounts(*tblPit5A_, k.A);
}

bool EditDeklaracjaPIT5L(int Year, int Month, int OwnerId, bool IsNew, int Edition)
{
    if (!DMG) return false;
    // An existing declaration must be stored already, otherwise no window opens; a new one skips
    // this check.
    if (!IsNew && !TfrmPreViewPIT::Stored("D00018QZ", Year, Month, OwnerId)) return false;
    TfrmPreViewPIT5L_V2 form;
    form.SetDeklaracja(Year, Month, OwnerId, IsNew);
    form.SetEdycja(Edition);
    return form.showModal() == mrOk;
}
