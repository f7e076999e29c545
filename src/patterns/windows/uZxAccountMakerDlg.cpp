// The account-maker dialog: its file edits with their choosers, the pattern
// editing and the source preview, and the file checks of the confirmation.
//
// Editing the patterns writes the set back only when the pattern list is left
// by confirming it: a list closed any other way leaves the file as it was.
#include "patterns/windows/uZxAccountMakerDlg.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/LayoutControl.h"
#include "plugins/untZxAPI.h"
#include "services/MessageBoxes.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Holds the names of three XML files for a posting run and keeps the controls beside them in step
// with what is typed. A text change in an edit shows or hides the button that opens its file or,
// for the output file, frees or locks the check box. The chooser clicks meet in choose, which
// writes the picked name into the edit, so a chosen name sets off the same signals as a typed one.
// FormCloseQuery lets an OK through only when the pattern and source files exist.
const QString kXmlFilter = QStringLiteral("Pliki XML (*.xml *.XML)");

QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The parent must already have a layout, as the rows made by fileRow do; the buttons stand after
// the edit in the order of the calls.
QToolButton* fileButton(QWidget* parent, const QString& name, const QString& glyph, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(hint);
    // A click leaves the focus in the edit, so Alt+Down, which goes by the focused widget, still
    // finds its chooser afterwards.
    button->setFocusPolicy(Qt::NoFocus);
    parent->layout()->addWidget(button);
    return button;
}

// An edit with its buttons on one line, the control of a layout item.
QWidget* fileRow(QWidget* parent, QLineEdit*& edit, const QString& name)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The edit goes out through the reference into a member that has no value before this, so the
    // row must be built before anything uses that member.
    edit = new QLineEdit(row);
    edit->setObjectName(name);
    edit->setMinimumWidth(300);
    layout->addWidget(edit, 1);
    return row;
}

// Marks by looks alone: a bold caption and a property on the whole row, not on the edit inside it.
// The refusal of a missing file comes from FormCloseQuery.
void markRequired(widgets::LayoutItem* item)
{
    QFont bold = item->captionLabel()->font();
    bold.setBold(true);
    item->captionLabel()->setFont(bold);
    item->control()->setProperty("requiredStyle", true);
}

} // namespace

TZxAccountMakerFrm::TZxAccountMakerFrm(QWidget* parent) : TfrmEdParent(parent)
{
    setObjectName(QStringLiteral("ZxAccountMakerFrm"));
    setWindowTitle(S(u"Rozksięgowanie dokumentów"));
    Label1->setText(S(u"Pliki źródłowe"));
    helpContext = HelpContext;
    sbnResetSettings->hide();
    acnResetSettings->setEnabled(false);

    QWidget* patternsRow = fileRow(dxLayoutControl1, dxedtPatternsFile, QStringLiteral("dxedtPatternsFile"));
    sbnChoosePatterns = fileButton(patternsRow, QStringLiteral("sbnChoosePatterns"), QStringLiteral("..."),
                                   S(u"Wybór pliku wzorców księgowań (Alt+Down)"));
    sbnEditPatterns = fileButton(patternsRow, QStringLiteral("sbnEditPatterns"), QStringLiteral("E"),
                                 S(u"Modyfikacja wzorców księgowań"));
    markRequired(dxLayoutControl1->addItem(QStringLiteral("dxlciPatternsFile"), S(u"Wzorce księgowania:"),
                                           patternsRow));

    QWidget* sourceRow = fileRow(dxLayoutControl1, dxedtSourceFile, QStringLiteral("dxedtSourceFile"));
    sbnExportFile = fileButton(sourceRow, QStringLiteral("sbnExportFile"), QStringLiteral("..."),
                               S(u"Wybór danych do rozksięgowania (Alt+Down)"));
    sbnPreviewExportFile = fileButton(sourceRow, QStringLiteral("sbnPreviewExportFile"), QStringLiteral("P"),
                                      S(u"Podgląd danych do rozksięgowania"));
    markRequired(dxLayoutControl1->addItem(QStringLiteral("dxlciSourceFile"), S(u"Dane do rozksięgowania:"),
                                           sourceRow));

    grpOutput = new QGroupBox(QStringLiteral("Plik wynikowy"), dxLayoutControl1);
    grpOutput->setObjectName(QStringLiteral("grpOutput"));
    auto* outputLayout = new QVBoxLayout(grpOutput);
    auto* outputItems = new widgets::LayoutControl(grpOutput);
    outputItems->setObjectName(QStringLiteral("dxlcOutput"));
    outputLayout->addWidget(outputItems);
    QWidget* outputRow = fileRow(outputItems, dxedtOutputFile, QStringLiteral("dxedtOutputFile"));
    sbnDocAccountedFile = fileButton(outputRow, QStringLiteral("sbnDocAccountedFile"), QStringLiteral("..."),
                                     S(u"Wybór pliku danych rozksięgowanych (Alt+Down)"));
    // This row is not marked as required, because a run may go without an output file.
    outputItems->addItem(QStringLiteral("dxlciOutputFile"), S(u"Dane rozksięgowane:"), outputRow);
    dxLayoutControl1->addWidget(grpOutput);

    cbxShowDocs = new QCheckBox(S(u" Pokaż rozksięgowane dokumenty"), dxLayoutControl1);
    cbxShowDocs->setObjectName(QStringLiteral("cbxShowDocs"));
    dxLayoutControl1->addWidget(cbxShowDocs);

    // Connected only now because the handlers reach widgets created above. textChanged also fires
    // for setText, so a name filled in by the caller counts like a typed one.
    QObject::connect(dxedtPatternsFile, &QLineEdit::textChanged, this,
                     [this](const QString& text) { sbnEditPatterns->setVisible(!text.isEmpty()); });
    QObject::connect(dxedtSourceFile, &QLineEdit::textChanged, this,
                     [this](const QString& text) { sbnPreviewExportFile->setVisible(!text.isEmpty()); });
    QObject::connect(dxedtOutputFile, &QLineEdit::textChanged, this, [this] { dxedtOutputFileChange(); });
    QObject::connect(sbnChoosePatterns, &QToolButton::clicked, this, [this] { sbnChoosePatternsClick(); });
    QObject::connect(sbnExportFile, &QToolButton::clicked, this, [this] { sbnExportFileClick(); });
    QObject::connect(sbnDocAccountedFile, &QToolButton::clicked, this,
                     [this] { sbnDocAccountedFileClick(); });
    QObject::connect(sbnEditPatterns, &QToolButton::clicked, this, [this] { sbnEditPatternsClick(); });
    QObject::connect(sbnPreviewExportFile, &QToolButton::clicked, this,
                     [this] { sbnPreviewExportFileClick(); });
    // The edits start empty and have sent no signal yet, so the state for empty names is set by
    // hand: both buttons hidden, the check box ticked and locked.
    sbnEditPatterns->setVisible(false);
    sbnPreviewExportFile->setVisible(false);
    dxedtOutputFileChange();

    FormCreate();
}

// One function object serves all dialogs of the process. It is returned by reference, so an
// assignment to it replaces the opener until the next assignment.
std::function<bool(const QUrl&)>& TZxAccountMakerFrm::FileOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

void TZxAccountMakerFrm::FormShow()
{
    TfrmEdParent::FormShow();
    // The state is taken from the texts once more at showing. If the caller has unticked the check
    // box but named no output file, the box is ticked again here.
    sbnEditPatterns->setVisible(!dxedtPatternsFile->text().isEmpty());
    sbnPreviewExportFile->setVisible(!dxedtSourceFile->text().isEmpty());
    dxedtOutputFileChange();
}

// Without an output file the posted documents can only be seen in the list.
void TZxAccountMakerFrm::dxedtOutputFileChange()
{
    const bool named = !dxedtOutputFile->text().isEmpty();
    cbxShowDocs->setEnabled(named);
    // The earlier choice is not remembered: untick the box with "a.xml", clear the name, type
    // "b.xml", and the box is enabled but ticked.
    if (!named) cbxShowDocs->setChecked(true);
}

void TZxAccountMakerFrm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Arrow keys can carry the keypad modifier on some platforms, so it is masked out first. What
    // remains must be Alt alone: Ctrl+Alt+Down goes on to the base class.
    if (Key == Qt::Key_Down && (Shift & ~Qt::KeypadModifier) == Qt::AltModifier) {
        QToolButton* chooser = nullptr;
        QWidget* focused = focusWidget();
        if (focused == dxedtPatternsFile) chooser = sbnChoosePatterns;
        if (focused == dxedtSourceFile) chooser = sbnExportFile;
        if (focused == dxedtOutputFile) chooser = sbnDocAccountedFile;
        if (chooser) {
            // Zeroing the key leaves the caller no Down to act on, and the return keeps it from
            // the base handler too.
            Key = 0;
            chooser->click();
            return;
        }
    }
    TfrmEdParent::FormKeyDown(Key, Shift);
}

// ---- choosers ------------------------------------------------------------------------------

QString TZxAccountMakerFrm::startFolder(const QLineEdit* edit) const
{
    // Only the folder has to exist, not the file: "C:/ks/new.xml" gives "C:/ks" if that folder is
    // there. A bare "new.xml" resolves to the current directory.
    const QString text = edit->text().trimmed();
    if (!text.isEmpty()) {
        const QFileInfo info(text);
        if (info.dir().exists()) return info.dir().absolutePath();
    }
    // Shared by the three choosers and empty until the first choice is made.
    return lastFolder_;
}

void TZxAccountMakerFrm::choose(QLineEdit* edit, const QString& caption, bool save)
{
    widgets::FileRequest request;
    request.caption = caption;
    // A folder is passed here, not the edit's file name.
    request.fileName = startFolder(edit);
    request.filter = kXmlFilter;
    request.defaultSuffix = QStringLiteral("xml");
    const QString fileName =
        save ? widgets::Dialogs::saveFileName(this, request) : widgets::Dialogs::openFileName(this, request);
    // An empty name means nothing was chosen; the edit and the remembered folder stay as they
    // were.
    if (fileName.isEmpty()) return;
    lastFolder_ = QFileInfo(fileName).absolutePath();
    edit->setText(fileName);
}

void TZxAccountMakerFrm::sbnChoosePatternsClick()
{
    choose(dxedtPatternsFile, S(u"Plik wzorców księgowań"), false);
}

void TZxAccountMakerFrm::sbnExportFileClick()
{
    choose(dxedtSourceFile, S(u"Plik danych do rozksięgowania"), false);
}

void TZxAccountMakerFrm::sbnDocAccountedFileClick()
{
    choose(dxedtOutputFile, S(u"Plik danych rozksięgowanych"), true);
}

// ---- patterns and preview ----------------------------------------------------------------------

void TZxAccountMakerFrm::sbnEditPatternsClick()
{
    if (!ZxAPI) return;
    const ZxPtr<IZxAccountPattern> patterns =
        Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN));
    if (!patterns) return;
    // The lookups go in before the list opens, because the pattern editor asks the set for them;
    // without a daybook lookup, for instance, it hides its daybook button.
    patterns->SetOnGetTags(onGetTags_);
    patterns->SetOnGetAccount(onGetAccount_);
    patterns->SetOnCustom(onCustom_);
    patterns->SetOnGetDaybook(onGetDaybook_);
    const ZxPtr<IZxView> list = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW));
    // Read once, so that the set is saved to the very file it was loaded from.
    const QString fileName = dxedtPatternsFile->text();
    // Stopping on a failed load also keeps a set that was not read from being saved over the file.
    if (patterns->LoadFromFile(fileName, true, true) != 0) return; // the load has said why
    if (!list) return;
    const int result = list->ShowViewModal(ZxPtr<IUnknown>(patterns.get()));
    list->HideView();
    if (result == mrOk) patterns->SaveToFile(fileName, true);
}

void TZxAccountMakerFrm::sbnPreviewExportFileClick()
{
    const QString fileName = dxedtSourceFile->text();
    const QFileInfo info(fileName);
    if (!fileName.isEmpty() && info.isFile()) {
        // The path is made absolute because a file URL built from a relative one would not lead to
        // the file.
        FileOpener()(QUrl::fromLocalFile(info.absoluteFilePath()));
        return;
    }
    ShowMessageBox(QStringLiteral("Plik danych \"") + fileName + QStringLiteral("\" nie istnieje."),
                   SInformacja(), MB_OK | MB_ICONINFORMATION);
}

// ---- closing -------------------------------------------------------------------------------

bool TZxAccountMakerFrm::CheckFileExists(QLineEdit* edit, const QString& words)
{
    const QString fileName = edit->text();
    // An empty name and the name of a folder are refused as well, since isFile holds only for
    // files.
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) return true;
    ShowMessageBox(QStringLiteral("Plik ") + words + QStringLiteral(" \"") + fileName +
                       QStringLiteral("\" nie istnieje."),
                   SInformacja(), MB_OK | MB_ICONINFORMATION);
    // The focus moves after the message box has closed. With this reason the edit does not select
    // its whole text, as it would on Tab.
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}

void TZxAccountMakerFrm::FormCloseQuery(bool& CanClose)
{
    // Any result but OK leaves CanClose untouched and skips the base check too, so wrong file
    // names never hold up a cancel.
    if (modalResult() != mrOk) return;
    TfrmEdParent::FormCloseQuery(CanClose);
    if (!CanClose) return;
    // The && stops at the first failure: with both files missing the user sees one message, about
    // the patterns, and the focus goes there. The output file is not checked.
    CanClose = CheckFileExists(dxedtPatternsFile, S(u"wzorców księgowań")) &&
               CheckFileExists(dxedtSourceFile, S(u"danych do rozksięgowania"));
}
