// The column search: the comparison routines and the dialog around them.
#include "ui/uZxcxGvSearch.h"

#include "platform/sys/Format.h"
#include "platform/widgets/GridView.h"
#include "services/MessageBoxes.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using widgets::GridEditorKind;

// ---- the comparison ------------------------------------------------------------------------

bool GvSearchMatchesPattern(const QString& text, const QString& pattern)
{
    // Scans the text with just the last "%" as a place to return to: an earlier one need not grow,
    // since the later one can take the same characters. "ABAC" against "%AC" pairs the first A,
    // fails at B, moves the start on to the second A and then matches to the end.
    const QChar any = QLatin1Char('%');
    qsizetype t = 0, p = 0;
    qsizetype star = -1, mark = 0; // the last "%" seen and where its run started
    while (t < text.size()) {
        // A "%" in the pattern is kept out of this comparison, so it stays a wildcard even where
        // the text has a "%" itself.
        if (p < pattern.size() && pattern[p] != any && pattern[p] == text[t]) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == any) {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            // The last "%" takes one more character.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up, and signs left over can stand for nothing: "AB" matches "AB%", but
    // against "ABC" the C remains and the result is false.
    while (p < pattern.size() && pattern[p] == any)
        ++p;
    return p == pattern.size();
}

TGvSearchCriteria GvSearchCriteria(const QString& text, bool ignoreCase, bool addPercentStart,
                                   bool addPercentEnd, GridEditorKind editor)
{
    TGvSearchCriteria criteria;
    criteria.ignoreCase = ignoreCase;
    // GvSearchMatches upper-cases the cell text in the same way, and the two must stay alike.
    criteria.pattern = ignoreCase ? text.toUpper() : text;
    bool ok = false;
    if (editor == GridEditorKind::Date) {
        criteria.date = sys::parseDate(criteria.pattern, &ok);
        // The kind changes on a successful parse alone, so unreadable text stays a pattern search.
        if (ok) criteria.kind = TGvSearchKind::Date;
    } else if (editor == GridEditorKind::Currency) {
        criteria.amount = sys::parseAmount(criteria.pattern, &ok);
        if (ok) criteria.kind = TGvSearchKind::Amount;
    }
    // A pattern has to cover the whole cell text: "KOW" with both options becomes "%KOW%" and
    // finds "KOWALSKI", while an end that already has the sign gets no second one. Dates and
    // amounts skip this, so a cell that falls back to text is compared without added signs.
    if (criteria.kind == TGvSearchKind::Text) {
        const QChar any = QLatin1Char('%');
        if (addPercentStart && !criteria.pattern.startsWith(any)) criteria.pattern.prepend(any);
        if (addPercentEnd && !criteria.pattern.endsWith(any)) criteria.pattern.append(any);
    }
    return criteria;
}

namespace {

// Day 0 of the program's day numbers: what a null date reads as.
const QDate kDayZero(1899, 12, 30);

bool valueAsDate(const QVariant& value, QDate& out)
{
    // An empty cell counts as day 0, so a search for 1899-12-30 finds it and other dates do not.
    if (value.isNull() || !value.isValid()) {
        out = kDayZero;
        return true;
    }
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        out = value.toDateTime().date();
        return out.isValid();
    case QMetaType::QDate:
        out = value.toDate();
        return out.isValid();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        // Day numbers are rounded down, the fraction being the time of day: 2.75 is 1900-01-01,
        // and -0.25 falls on 1899-12-29, where cutting the fraction off would give day 0.
        out = kDayZero.addDays(qint64(std::floor(value.toDouble())));
        return true;
    case QMetaType::QString: {
        bool ok = false;
        out = sys::parseDate(value.toString(), &ok);
        return ok;
    }
    default:
        return false;
    }
}

// The value as its text reads back: numbers at 15 significant digits.
bool valueAsAmount(const QVariant& value, double& out)
{
    if (value.isNull() || !value.isValid()) {
        // An empty cell counts as zero, so searching for 0 finds it.
        out = 0;
        return true;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        // Lets GvSearchMatches compare with ==: a sum held as 0.30000000000000004 prints as 0.3
        // and reads back as the double nearest 0.3. Integers longer than 15 digits are rounded as
        // well.
        out = QString::number(value.toDouble(), 'g', 15).toDouble();
        return true;
    case QMetaType::QString: {
        bool ok = false;
        out = sys::parseAmount(value.toString(), &ok);
        return ok;
    }
    default:
        // Other types, such as unsigned integers, go back to the text comparison.
        return false;
    }
}

} // namespace

bool GvSearchMatches(const TGvSearchCriteria& criteria, const QString& displayText, const QVariant& value)
{
    if (criteria.kind == TGvSearchKind::Date) {
        QDate date;
        // A value that converts settles the matter: a different date is a miss, and the text is
        // not tried.
        if (valueAsDate(value, date)) return date == criteria.date;
    } else if (criteria.kind == TGvSearchKind::Amount) {
        double amount = 0;
        if (valueAsAmount(value, amount)) return amount == criteria.amount;
    }
    return GvSearchMatchesPattern(criteria.ignoreCase ? displayText.toUpper() : displayText,
                                  criteria.pattern);
}

int GvSearchStartRow(bool fromNext, bool up, int focusedRow, int rowCount)
{
    // Must come before the clamp, whose upper bound would be -1, below its lower one, which
    // std::clamp does not allow.
    if (rowCount <= 0) return -1;
    int start = 0;
    if (fromNext)
        start = up ? focusedRow - 1 : focusedRow + 1;
    else
        start = up ? rowCount - 1 : 0;
    // With 10 rows, going down from row 9 gives 10, clamped to 9, so the last row is looked at
    // again; going up from row 0 likewise stays at 0. A focused row of -1 going down starts at 0.
    return std::clamp(start, 0, rowCount - 1);
}

// ---- the dialog ----------------------------------------------------------------------------

TGvSearchRadioGroup::TGvSearchRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(10);
    for (const QString& text : items) {
        // The shared parent makes these buttons exclusive among themselves and keeps one group's
        // choice apart from the other's.
        auto* button = new QRadioButton(text, this);
        items_ << button;
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

int TGvSearchRadioGroup::itemIndex() const
{
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked()) return i;
    return -1;
}

void TGvSearchRadioGroup::setItemIndex(int index)
{
    if (QRadioButton* button = item(index)) button->setChecked(true);
}

QRadioButton* TGvSearchRadioGroup::item(int index) const
{
    // QList::value gives nullptr for an index out of range, which setItemIndex relies on to ignore
    // it.
    return items_.value(index);
}

TfrmZxGvSearch::TfrmZxGvSearch(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmZxGvSearch"));
    setWindowTitle(QStringLiteral("Wyszukiwanie"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont tahoma = font();
    // Where Tahoma is missing, the Arial-sized face keeps the designed size closest.
    tahoma.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), tahoma.family()});
    tahoma.setPointSize(8);
    setFont(tahoma);
    setKeyPreview(true);

    lblNaglowek = new QLabel(QStringLiteral("  Znajdź wiersz zawierający tekst"), this);
    lblNaglowek->setObjectName(QStringLiteral("lblNaglowek"));
    QFont bold = lblNaglowek->font();
    bold.setBold(true);
    lblNaglowek->setFont(bold);

    gbxKolumna = new QGroupBox(QStringLiteral(" Tytuł kolumny "), this);
    gbxKolumna->setObjectName(QStringLiteral("gbxKolumna"));
    lblSzukanyTekst = new QLabel(QStringLiteral("Szukany tekst:"), gbxKolumna);
    lblSzukanyTekst->setObjectName(QStringLiteral("lblSzukanyTekst"));
    edtTekst = new QLineEdit(gbxKolumna);
    edtTekst->setObjectName(QStringLiteral("edtTekst"));
    lblSzukanyTekst->setBuddy(edtTekst);
    chbIgnoreCase = new QCheckBox(QStringLiteral("Ignoruj wielkość liter"), gbxKolumna);
    chbIgnoreCase->setObjectName(QStringLiteral("chbIgnoreCase"));
    cxRgPoczatek = new TGvSearchRadioGroup(
        QStringLiteral(" Początek szukania "),
        {QStringLiteral("Od początku"), QStringLiteral("Od kolejnego wiersza")}, gbxKolumna);
    cxRgPoczatek->setObjectName(QStringLiteral("cxRgPoczatek"));
    cxRgKierunek = new TGvSearchRadioGroup(QStringLiteral(" Kierunek szukania "),
                                           {QStringLiteral("W górę"), QStringLiteral("W dół")}, gbxKolumna);
    cxRgKierunek->setObjectName(QStringLiteral("cxRgKierunek"));
    chbDodajNaPocz = new QCheckBox(QStringLiteral("Dodaj znak % na początku tekstu"), gbxKolumna);
    chbDodajNaPocz->setObjectName(QStringLiteral("chbDodajNaPocz"));
    chbDodajNaKonc = new QCheckBox(QStringLiteral("Dodaj znak % na końcu tekstu"), gbxKolumna);
    chbDodajNaKonc->setObjectName(QStringLiteral("chbDodajNaKonc"));
    lblUwaga = new QLabel(QStringLiteral("Użyj % do reprezentacji serii znaków"), gbxKolumna);
    lblUwaga->setObjectName(QStringLiteral("lblUwaga"));

    btnSzukaj = addButton(QStringLiteral("Szukaj"), QStringLiteral("btnSzukaj"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    // This button closes the dialog; btnSzukaj gets no modal result, so it can be pressed again
    // for the next match.
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnSzukaj);
    setCancelButton(btnAnuluj);

    auto* text = new QHBoxLayout;
    text->addWidget(lblSzukanyTekst);
    text->addWidget(edtTekst, 1);
    auto* group = new QGridLayout(gbxKolumna);
    group->setContentsMargins(8, 4, 8, 6);
    group->setHorizontalSpacing(8);
    group->setVerticalSpacing(3);
    group->addLayout(text, 0, 0, 1, 2);
    group->addWidget(chbIgnoreCase, 1, 0);
    group->addWidget(lblUwaga, 1, 1, Qt::AlignRight);
    group->addWidget(cxRgPoczatek, 2, 0);
    group->addWidget(cxRgKierunek, 2, 1);
    group->addWidget(chbDodajNaPocz, 3, 0);
    group->addWidget(chbDodajNaKonc, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(lblNaglowek);
    layout->addWidget(gbxKolumna, 1);
    layout->addLayout(buttonRow({btnSzukaj, btnAnuluj}));
    // The designed size, unless this machine's font needs more.
    setFixedSize(sizeHint().expandedTo(QSize(388, 177)));

    connect(edtTekst, &QLineEdit::textChanged, this, [this] { updateSearchButton(); });
    connect(btnSzukaj, &QPushButton::clicked, this, [this] { Search(); });
    // textChanged is not emitted for text that stays empty, so the first state has to be set by
    // hand.
    updateSearchButton();
    onShow = [this] {
        edtTekst->setFocus();
        edtTekst->selectAll();
    };
}

void TfrmZxGvSearch::updateSearchButton()
{
    const QString text = edtTekst->text();
    // As a pattern, "%" alone would match whatever text the first row looked at holds.
    btnSzukaj->setEnabled(!text.isEmpty() && text != QStringLiteral("%"));
}

bool TfrmZxGvSearch::Search()
{
    // Both are QPointers and turn null if the view or column is destroyed while the dialog is
    // open.
    if (!View || !Column) return false;
    const int column = Column->index();
    const TGvSearchCriteria criteria =
        GvSearchCriteria(edtTekst->text(), chbIgnoreCase->isChecked(), chbDodajNaPocz->isChecked(),
                         chbDodajNaKonc->isChecked(), Column->editorKind());
    const bool up = cxRgKierunek->itemIndex() == 0;
    const int count = View->rowCount();
    // A match moves the focus, so with "Od kolejnego wiersza" the next press carries on after it.
    // With "Od początku" the start is the first row, or the last when going up, whichever row has
    // the focus.
    const int start = GvSearchStartRow(cxRgPoczatek->itemIndex() == 1, up, View->focusedRow(), count);
    // With no rows start is -1 and the loop does not run. The search stops at the edge without
    // wrapping round.
    for (int row = start; row >= 0 && row < count; row += up ? -1 : 1) {
        if (GvSearchMatches(criteria, View->displayText(row, column), View->value(row, column))) {
            View->setFocusedRow(row);
            return true;
        }
    }
    ShowMessageBox(QStringLiteral("Szukany tekst nie został odnaleziony."), SInformacja(), MB_OK);
    return false;
}

void ShowGridViewSearch(widgets::GridView* view, widgets::GridViewColumn* column)
{
    if (!view) return;
    if (!column) column = view->focusedColumn();
    if (!column || view->recordCount() == 0) return;

    TfrmZxGvSearch dialog(view->window());
    dialog.View = view;
    dialog.Column = column;
    dialog.gbxKolumna->setTitle(QLatin1Char(' ') + column->caption() + QLatin1Char(' '));
    TZxcxViewSearchParams& params = view->searchParams();
    // The indexes follow the order of the captions, which is why Up maps to 0 while FromNext maps
    // to 1.
    dialog.cxRgPoczatek->setItemIndex(params.FromNext ? 1 : 0);
    dialog.cxRgKierunek->setItemIndex(params.Up ? 0 : 1);
    dialog.edtTekst->setText(params.Text);
    dialog.chbIgnoreCase->setChecked(params.IgnoreCase);
    dialog.chbDodajNaPocz->setChecked(params.AddPercentStart);
    dialog.chbDodajNaKonc->setChecked(params.AddPercentEnd);

    dialog.showModal();

    // Whichever way it closed, and only while the view lives.
    if (!dialog.View) return;
    // params is a reference obtained from the view, so it must not be touched before the check
    // that the view still exists.
    params.Text = dialog.edtTekst->text();
    params.IgnoreCase = dialog.chbIgnoreCase->isChecked();
    params.FromNext = dialog.cxRgPoczatek->itemIndex() == 1;
    params.Up = dialog.cxRgKierunek->itemIndex() == 0;
    params.AddPercentStart = dialog.chbDodajNaPocz->isChecked();
    params.AddPercentEnd = dialog.chbDodajNaKonc->isChecked();
}
