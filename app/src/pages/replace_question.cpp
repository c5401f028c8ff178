#include "replace_question.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

void ReplaceQuestion::ask(QWidget* parent, const QString& objectName, const QString& text,
                          std::function<void(bool replace)> answered)
{
    auto* question = new QMessageBox(QMessageBox::Question, parent->window()->windowTitle(), text,
                                     QMessageBox::NoButton, parent);
    question->setObjectName(objectName);
    question->setTextFormat(Qt::PlainText);
    QPushButton* replace = question->addButton(QCoreApplication::translate("ReplaceQuestion", "Replace"),
                                               QMessageBox::AcceptRole);
    replace->setObjectName(QStringLiteral("replace"));
    QPushButton* cancel = question->addButton(QCoreApplication::translate("ReplaceQuestion", "Cancel"),
                                              QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(question, &QMessageBox::finished, parent, [question, replace, answered = std::move(answered)] {
        answered(question->clickedButton() == replace);
    });
    question->open();
}
