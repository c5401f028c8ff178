#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The desktop's file-open dialog behind a seam that tests replace.
namespace FileOpenDialog {

// One entry of the dialog's type list, e.g. {"PDF", {"pdf"}}.
struct TypeGroup {
    QString label;
    QStringList extensions;
};

// Called once, on the UI thread: the chosen paths in the dialog's order, or
// std::nullopt when the operator cancelled.
using Answer = std::function<void(std::optional<QStringList> paths)>;
using Opener = std::function<void(QWidget* parent, const TypeGroup& group, const QString& folder, Answer answer)>;

// Lets the operator choose one or more existing files of the group, starting in
// `folder` (the dialog's default folder when it is empty), without blocking the
// event loop: returns at once and answers when the dialog closes. The dialog is
// owned by parent and dies with it, in which case no answer comes.
void openFiles(QWidget* parent, const TypeGroup& group, const QString& folder, Answer answer);

// Tests: replaces the dialog for every later openFiles; an empty opener restores
// the desktop's dialog.
void setOpenerForTesting(Opener opener);

}  // namespace FileOpenDialog
