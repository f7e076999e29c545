// TZoChoiceDialog: sizes its window around the measured message, places the list
// and the buttons, runs it and reads the pick.
#include "ui/ZoChoiceDialog.h"

#include "ui/dlgChoiceDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <memory>

// Asks one modal question at a time: the setters store what is to be shown, and Execute builds,
// sizes, runs and destroys a window from it within one call. window_ points to that window only
// while Execute runs, so a new caption reaches an open window, while strings, values and message
// lines must be set beforehand.
void TZoChoiceDialog::setCaption(const QString& caption)
{
    caption_ = caption;
    if (window_) window_->setWindowTitle(caption);
}

int TZoChoiceDialog::Execute(QVariant& value)
{
    std::unique_ptr<TfrmChoiceWindow> window(new TfrmChoiceWindow);
    window_ = window.get();
    window->setWindowTitle(caption_);

    // Every line ends with a line break, the last one too.
    QString message;
    for (const QString& line : text_)
        message += line + QLatin1Char('\n');
    QLabel* label = window->lblText;
    label->setText(message);
    label->adjustSize();
    messageSize_ = label->size();
    window->imgType->setPixmap(SystemIconPixmap(imageType_));
    window->imgType->setProperty("iconType", int(imageType_));

    const int width = label->x() + messageSize_.width() + 20;
    // With the label at y = 20 and a message 60 high this gives 155, unless MinHeight is more; the
    // list then starts at 70 and the buttons at 120.
    const int height = std::max(label->y() + messageSize_.height() + 75, int(TfrmChoiceWindow::MinHeight));
    window->setFixedSize(width, height);
    QComboBox* list = window->cbxChoice;
    list->setGeometry(label->x(), label->y() + messageSize_.height() - 10,
                      std::max(messageSize_.width(), 120), list->sizeHint().height());
    list->addItems(strings_);
    if (!strings_.isEmpty()) list->setCurrentIndex(0);

    const int buttonWidth = 75, buttonHeight = 25, buttonTop = height - buttonHeight - 10;
    if (buttonsType_ == btOk) {
        window->btnCancel->hide();
        window->btnOk->setGeometry((width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
        // Changing a window flag hides a visible window, so this has to come before showModal.
        window->setWindowFlag(Qt::WindowCloseButtonHint, false);
        window->setWindowFlag(Qt::WindowSystemMenuHint, false);
    } else {
        // A width of 355 puts OK at 100 and Cancel at 180.
        const int left = (width - (2 * buttonWidth + 5)) / 2;
        window->btnOk->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
        window->btnCancel->setGeometry(left + buttonWidth + 5, buttonTop, buttonWidth, buttonHeight);
    }

    const int result = window->showModal();
    const int index = list->currentIndex();
    // Any other result, or an empty list with index -1, leaves the caller's value as it was.
    if (result == mrOk && index >= 0) value = index < values_.size() ? values_.at(index) : strings_.at(index);
    window_ = nullptr;
    return result;
}

TfrmChoiceWindow* TZoChoiceDialog::window() const
{
    return window_;
}
