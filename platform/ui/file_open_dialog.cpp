#include "file_open_dialog.h"

#include <QFileDialog>

namespace FileOpenDialog {

namespace {

QString nameFilter(const TypeGroup& group)
{
    // {"Images", {"png", "jpg"}} becomes "Images (*.png *.jpg)", the form QFileDialog parses.
    QStringList patterns;
    for (const QString& extension : group.extensions)
        patterns << u"*." + extension;
    return group.label + u" (" + patterns.join(u' ') + u')';
}

void openDesktopDialog(QWidget* parent, const TypeGroup& group, const QString& folder, Answer answer)
{
    auto* dialog = new QFileDialog(parent, QString(), folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(nameFilter(group));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        if (result == QDialog::Accepted)
            answer(dialog->selectedFiles());
        else
            answer(std::nullopt);
    });
    dialog->open();
}

Opener& opener()
{
    // Starts empty, which selects the desktop's dialog; being local, it is constructed on first
    // use.
    static Opener current;
    return current;
}

}  // namespace

void openFiles(QWidget* parent, const TypeGroup& group, const QString& folder, Answer answer)
{
    if (opener())
        opener()(parent, group, folder, std::move(answer));
    else
        openDesktopDialog(parent, group, folder, std::move(answer));
}

void setOpenerForTesting(Opener replacement)
{
    opener() = std::move(replacement);
}

}  // namespace FileOpenDialog
