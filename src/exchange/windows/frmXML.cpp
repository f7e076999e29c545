// The file dialogs of the XML exchange; see frmXML.h.
#include "exchange/windows/frmXML.h"

#include "services/MessageBoxes.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A folder as the dialogs show it: native separators aside, without a closing "/" except for the root.
QString folderText(const QString& folder)
{
    // For example "/dane//xml/../qz/" becomes "/dane/qz". The length test keeps a lone "/", which
    // would otherwise turn into an empty text.
    QString f = QDir::cleanPath(folder);
    if (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
    return f;
}

// A name typed with its own folder from the root is taken as it is.
QString joined(const QString& folder, const QString& name)
{
    // The slash is added only when the folder lacks one: "/dane" with "a.xml" gives "/dane/a.xml",
    // and "/" gives "/a.xml" rather than "//a.xml". An empty name leaves the folder with a closing
    // slash, which is not a file.
    if (QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

} // namespace

// Path holds the default name in the start folder from the outset and is renewed by browsing and
// by closing with OK. After a cancel it still holds the start or last browsed file, so the caller
// has to look at the modal result before using it.
TfrmXML::TfrmXML(const QString& Folder, QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmXML"));
    setWindowTitle(QStringLiteral("Eksport do pliku XML"));
    const QString folder = folderText(Folder.isEmpty() ? QDir::currentPath() : Folder);
    Path = joined(folder, QStringLiteral("EksportQZ.xml"));

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral(" Nazwa pliku XML  : "), group), 0, 0);
    edXmlNazwa = new QLineEdit(QStringLiteral("EksportQZ.xml"), group);
    edXmlNazwa->setObjectName(QStringLiteral("edXmlNazwa"));
    grid->addWidget(edXmlNazwa, 0, 1);
    sbXmlNazwa = new QToolButton(group);
    sbXmlNazwa->setObjectName(QStringLiteral("sbXmlNazwa"));
    sbXmlNazwa->setText(QStringLiteral(" ... "));
    grid->addWidget(sbXmlNazwa, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Katalog:"), group), 1, 0);
    lblKatalog = new QLabel(folder, group);
    lblKatalog->setObjectName(QStringLiteral("lblKatalog"));
    grid->addWidget(lblKatalog, 2, 0, 1, 3);
    cbxIncludeXSL = new QCheckBox(QStringLiteral("Dołącz plik stylu  XSL "), group);
    cbxIncludeXSL->setObjectName(QStringLiteral("cbxIncludeXSL"));
    grid->addWidget(cbxIncludeXSL, 3, 0, 1, 3);

    btnOK = addButton(QStringLiteral("Eksportuj"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    QObject::connect(sbXmlNazwa, &QToolButton::clicked, this, [this] { sbXmlNazwaClick(); });
    // This handler lets every close through. On OK it rebuilds Path from the label and the edit;
    // after browsing these hold the two halves of the chosen file, so an untouched choice comes
    // out as the same file.
    onCloseQuery = [this] {
        // A name typed into the edit counts.
        if (modalResult() == mrOk) Path = joined(lblKatalog->text(), edXmlNazwa->text());
        return true;
    };
}

void TfrmXML::sbXmlNazwaClick()
{
    widgets::FileRequest request;
    request.caption = QStringLiteral("Eksport z QZ do pliku XML");
    // Only the folder carries over from the dialog; the proposed name is fixed, whatever the edit
    // holds.
    request.fileName = joined(lblKatalog->text(), QStringLiteral("EksportQZ"));
    request.filter = QStringLiteral("plik ( * . XML ) (*.xml)");
    request.defaultSuffix = QStringLiteral("xml");
    const QString chosen = widgets::Dialogs::saveFileName(this, request);
    // An empty answer means nothing was chosen, so the edit, the label and Path keep their values.
    if (chosen.isEmpty()) return;
    // The choice is split so that closing can join it again: "/dane/qz/maj.xml" puts "maj.xml" in
    // the edit and "/dane/qz" in the label.
    const QFileInfo fi(chosen);
    edXmlNazwa->setText(fi.fileName());
    lblKatalog->setText(folderText(fi.absolutePath()));
    Path = chosen;
}

// Unlike the export dialog, this one keeps Path in step with the edit on each change, because the
// closing check tests Path itself.
TfrmImportXML::TfrmImportXML(const QString& Folder, QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmImportXML"));
    setWindowTitle(QStringLiteral("Import z pliku  XML"));
    const QString folder = folderText(Folder.isEmpty() ? QDir::currentPath() : Folder);
    // Set by hand, since the edit gets its first text before textChanged is connected and so does
    // not fill Path.
    Path = joined(folder, QStringLiteral("EksportQZ.xml"));

    auto* group = new QGroupBox(QStringLiteral(" Import z pliku XML  "), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral(" Nazwa pliku XML : "), group), 0, 0);
    edtPlikXML = new QLineEdit(QStringLiteral("EksportQZ.xml"), group);
    edtPlikXML->setObjectName(QStringLiteral("edtPlikXML"));
    grid->addWidget(edtPlikXML, 0, 1);
    sbPlikXML = new QToolButton(group);
    sbPlikXML->setObjectName(QStringLiteral("sbPlikXML"));
    sbPlikXML->setText(QStringLiteral(" ... "));
    grid->addWidget(sbPlikXML, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Katalog:"), group), 1, 0);
    lblImportDir = new QLabel(folder, group);
    lblImportDir->setObjectName(QStringLiteral("lblImportDir"));
    grid->addWidget(lblImportDir, 2, 0, 1, 3);

    btnOK = addButton(QStringLiteral("Importuj"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    QObject::connect(sbPlikXML, &QToolButton::clicked, this, [this] { sbPlikXMLClick(); });
    // Runs for text set by code as well as for typing, and reads the folder from the label at that
    // moment.
    QObject::connect(edtPlikXML, &QLineEdit::textChanged, this,
                     [this](const QString& name) { Path = joined(lblImportDir->text(), name); });
    // Closing without OK is let through whatever Path holds. With OK, Path must name an existing
    // file; a folder or an empty name fails too, and the user gets the message and can correct the
    // name.
    onCloseQuery = [this] {
        if (modalResult() != mrOk) return true;
        if (QFileInfo(Path).isFile()) return true;
        ShowInformation(QStringLiteral("Plik o podanej nazwie nie istnieje."));
        return false;
    };
}

void TfrmImportXML::sbPlikXMLClick()
{
    widgets::FileRequest request;
    // Starts from Path, so a name already typed is offered again.
    request.fileName = Path;
    request.filter = QStringLiteral("Pliki XML  ( * . xml ) (*.xml)");
    request.defaultSuffix = QStringLiteral("xml");
    const QString chosen = widgets::Dialogs::openFileName(this, request);
    if (chosen.isEmpty()) return;
    const QFileInfo fi(chosen);
    // The label goes first: changing the edit fires the handler that joins the name to the label's
    // folder, and the other order would pair the new name with the old folder.
    lblImportDir->setText(folderText(fi.absolutePath()));
    edtPlikXML->setText(fi.fileName());
    // Needed when the new file has the same name as the old one in another folder: the edit's text
    // does not change then, no signal comes, and Path would keep the old folder.
    Path = chosen;
}
