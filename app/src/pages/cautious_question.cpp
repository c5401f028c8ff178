#include "cautious_question.h"

#include <QCoreApplication>
#include <QPushButton>

Question cautiousQuestion(QWidget* parent, QMessageBox::Icon icon, const QString& text, const char* name,
                          const QString& goText, const char* goName, QMessageBox::ButtonRole goRole)
{
    auto* question = new QMessageBox(icon, parent->window()->windowTitle(), text, QMessageBox::NoButton, parent);
    question->setObjectName(QString::fromLatin1(name));
    question->setTextFormat(Qt::PlainText);
    QPushButton* go = question->addButton(goText, goRole);
    go->setObjectName(QString::fromLatin1(goName));
    QPushButton* cancel = question->addButton(QCoreApplication::translate("CautiousQuestion", "Cancel"),
                                              QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    return {question, go};
}
