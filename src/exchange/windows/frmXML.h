// The file dialogs of the XML exchange: TfrmXML asks where the export goes and
// whether the style sheet goes beside it; TfrmImportXML asks which file comes in
// and refuses a name with no file behind it.
#pragma once

#include "platform/widgets/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmXML : public widgets::Form
{
public:
    // Folder: where the dialog starts (the current folder when empty).
    explicit TfrmXML(const QString& Folder = QString(), QWidget* parent = nullptr);

    QLineEdit* edXmlNazwa;
    QToolButton* sbXmlNazwa;
    QLabel* lblKatalog;
    QCheckBox* cbxIncludeXSL;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // The output path, set when the dialog closes with OK.
    QString Path;
    void sbXmlNazwaClick();
};

class TfrmImportXML : public widgets::Form
{
public:
    // Folder: the firm's last exchange folder (the current folder when empty).
    explicit TfrmImportXML(const QString& Folder = QString(), QWidget* parent = nullptr);

    QLineEdit* edtPlikXML;
    QToolButton* sbPlikXML;
    QLabel* lblImportDir;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    QString Path;
    void sbPlikXMLClick();
};
