#pragma once

#include <QString>

#include <functional>

class QWidget;

// The question before a file of the operator's (an earlier CSV, a layout file) is
// replaced: the earlier file is their work. Window-modal over `parent`, so nothing
// else on the screen moves meanwhile, with "Vervangen" and "Annuleren", the default
// and Escape. `answered` gets true after "Vervangen", false otherwise; the question
// deletes itself. Plain text; objectName for tests.
namespace ReplaceQuestion {

void ask(QWidget* parent, const QString& objectName, const QString& text, std::function<void(bool replace)> answered);

}  // namespace ReplaceQuestion
