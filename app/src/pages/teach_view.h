#pragma once

#include "file_check.h"
#include "filesystem/fs_refs.h"
#include "layout_teacher.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TeachPage;

// "Leer dit label": a new supplier's layout made by pointing at a slip. The slip is
// shown large with its lines outlined; the operator makes a line current (click or
// arrow keys) and says which part of the row it holds (a button or the keys 1 to 6;
// Delete takes the part off). The row's fields fill in as the CSV will have them, and
// the layout is tried on every file of the batch, so the operator sees which files it
// takes and what they give before saving. More slips of the same supplier, chosen
// in the list of labels, refine it. Saved as a layout file in the user's layout
// folder (Layouts::userFolder), asking before an earlier one is replaced.
class TeachView : public QDialog {
    Q_OBJECT

public:
    // The batch's files and checks (nothing for a file not checked yet), the row to
    // start from, and the order reference the CSV rows are shown with.
    TeachView(QList<FileRef> files, QList<std::optional<FileCheck>> checks, int row, QString orderReferentie,
              QWidget* parent = nullptr);

    // Tests: the date the layout's comment names; an empty function restores the clock.
    static void setTodayForTesting(std::function<QDate()> today);

    // After the dialog was accepted: the layout file written.
    QString savedPath() const { return m_savedPath; }

private:
    void showRow(int row);
    void pick(std::optional<LayoutTeacher::Part> part);
    void markPartButtons();  // the part of the current line, checked
    void refresh();
    LayoutTeacher::Lesson lesson() const;
    void save();
    void write(const QString& path, const QString& text);

    QList<FileRef> m_files;
    QList<std::optional<FileCheck>> m_checks;
    QString m_orderReferentie;
    QList<int> m_taughtOrder;                           // rows with picks, in the order they were first picked
    QMap<int, QMap<LayoutTeacher::Part, int>> m_picks;  // row -> part -> line
    int m_row = -1;
    QString m_text;  // the layout's text; empty while nothing reads
    QString m_savedPath;

    TeachPage* m_page;
    QComboBox* m_slipChoice;
    QLineEdit* m_supplier;
    QLineEdit* m_company;
    QList<QPushButton*> m_partButtons;
    QMap<QString, QLabel*> m_values;  // column -> its value on the slip shown
    QLabel* m_status;
    QLabel* m_trialSummary;
    QTableWidget* m_trial;
    QPushButton* m_save;
};
