// The dialog "Rozksięgowanie dokumentów" in which the user names the files of a
// posting run before it starts: the pattern-set file, the source data file (an
// exchange file) and, optionally, the output file of posted documents, and
// whether the posted documents are shown afterwards. From here the user may also
// edit the patterns of the chosen file in the pattern list and look at the source
// file. The account maker fills the dialog, shows it and reads it back; the
// dialog starts nothing itself.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "ui/edParent.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class QUrl;

class TZxAccountMakerFrm : public TfrmEdParent
{
public:
    static constexpr int HelpContext = 217;

    explicit TZxAccountMakerFrm(QWidget* parent = nullptr);

    QLineEdit* dxedtPatternsFile;
    QToolButton* sbnChoosePatterns;
    QToolButton* sbnEditPatterns;
    QLineEdit* dxedtSourceFile;
    QToolButton* sbnExportFile;
    QToolButton* sbnPreviewExportFile;
    QGroupBox* grpOutput;
    QLineEdit* dxedtOutputFile;
    QToolButton* sbnDocAccountedFile;
    QCheckBox* cbxShowDocs;

    // The lookups handed to the pattern set that "Modyfikacja wzorców księgowań" opens.
    void SetOnGetTags(TZxPatternLookup handler) { onGetTags_ = std::move(handler); }
    void SetOnGetAccount(TZxPatternLookup handler) { onGetAccount_ = std::move(handler); }
    void SetOnGetDaybook(TZxPatternLookup handler) { onGetDaybook_ = std::move(handler); }
    void SetOnCustom(TZxPatternLookup handler) { onCustom_ = std::move(handler); }

    // A named file that does not exist refuses the confirmation: the message names
    // it with words, and the edit takes the focus.
    bool CheckFileExists(QLineEdit* edit, const QString& words);

    // How a source file is shown to the user: the system's handler of the file's
    // URL, never a command line. Tests put a recorder here.
    static std::function<bool(const QUrl&)>& FileOpener();

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void FormShow() override;
    void FormCloseQuery(bool& CanClose) override;

private:
    void sbnChoosePatternsClick();
    void sbnExportFileClick();
    void sbnDocAccountedFileClick();
    void sbnEditPatternsClick();
    void sbnPreviewExportFileClick();
    void dxedtOutputFileChange();
    // The chooser starts in the folder of the edit's file when it exists, else
    // where the last choice was made.
    QString startFolder(const QLineEdit* edit) const;
    void choose(QLineEdit* edit, const QString& caption, bool save);

    TZxPatternLookup onGetTags_, onGetAccount_, onGetDaybook_, onCustom_;
    QString lastFolder_;
};
