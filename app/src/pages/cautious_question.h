#pragma once

#include <QMessageBox>
#include <QString>

class QPushButton;
class QWidget;

// A window-modal question before something is lost (the batch's corrections, an
// earlier CSV, an earlier layout file), so that nothing else on the screen moves
// meanwhile; "Annuleren" is what Enter and Escape choose. The question deletes
// itself when answered; `go` is the answer that goes on. objectName and goName are
// for tests.
struct Question {
    QMessageBox* box;
    QPushButton* go;  // the answer that goes on
};
Question cautiousQuestion(QWidget* parent, QMessageBox::Icon icon, const QString& text, const char* name,
                          const QString& goText, const char* goName, QMessageBox::ButtonRole goRole);
